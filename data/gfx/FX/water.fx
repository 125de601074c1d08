#effect 1
// Water. "water": the water surfaces of the map objects (CWater): the surface texture
// ("tex0") read through ripples taken from the bump texture ("tex1"), tinted towards a
// sea blue and lit from above by the bump's slope.
//
// The WaterShader techniques: the sea under the whole map, drawn as quads of (map x,
// map y, u, v) made relative to the camera by CameraPosition. The water colour map
// ("ColorTex", kept half a texel inside MinMaxUV) is darkened where the fog of war
// lies ("FOWTex", 1 clear); near the ground ("WaterNear") the sea normal map
// ("NormalTex") moves with Time. The ...Color techniques lay the map colour textures
// ("color0", "color1") over it in stripes ("stripes"), for the map modes that colour
// the sea; WaterSimple and WaterSimpleColor leave the fog and the normals out.
// A view wider than the map sees some places twice, and their land stands in one copy
// only: between map x LandLeft and LandRight. Beyond them the sea takes neither the fog
// of the land's provinces nor their colours (which would draw a ghost of the land), only
// FogBeyondLand, the fog of a place without a province.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 ViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform vec4 WaterColor = vec4(0.15, 0.35, 0.6, 1.0);
uniform float RippleStrength = 0.04;
uniform float Time = 0.0;
uniform vec4 CameraPosition;
uniform vec4 LightPosition;
uniform vec4 LightDirection = vec4(0.3, -1.0, 0.5, 0.0);
uniform float MapWidth = 256.0;
uniform float MapHeight = 128.0;
uniform float BorderWidth = 50.0;
uniform float BorderHeight = 50.0;
uniform float ColorMapHeight = 128.0;
uniform float ColorMapWidth = 256.0;
uniform float ColorMapTextureHeight = 128.0;
uniform float ColorMapTextureWidth = 256.0;
uniform vec4 MinMaxUV = vec4(0.0, 0.0, 1.0, 1.0);
uniform float LandLeft = -1000000.0;
uniform float LandRight = 1000000.0;
uniform float FogBeyondLand = 1.0;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D ColorTex;
uniform sampler2D OverlayTex;
uniform sampler2D FOWTex;
uniform sampler2D NormalTex;
uniform sampler2D color0;
uniform sampler2D color1;
uniform sampler2D stripes;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler tex1 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler ColorTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler OverlayTex MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler FOWTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler NormalTex MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler color0 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler color1 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler stripes MinFilter=Point MagFilter=Point AddressU=Wrap AddressV=Wrap
#vertex vs_water
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = inUv;
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_water
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec2 slope = texture(tex1, uv).rg * 2.0 - 1.0;
	vec4 surface = texture(tex0, uv + slope * RippleStrength);
	float light = 0.85 + 0.15 * slope.y;
	fragColor = vec4(mix(surface.rgb, WaterColor.rgb, 0.5) * light, 1.0);
}
#vertex vs_sea
layout(location = 0) in vec4 inPos;
out vec2 mapPos;
out vec2 mapUv;
void main()
{
	mapPos = inPos.xy;
	mapUv = inPos.zw;
	gl_Position = dx_clip(ViewProjectionMatrix * vec4(inPos.x - CameraPosition.x, 0.0, inPos.y - CameraPosition.z, 1.0));
}
#fragment ps_sea_far
in vec2 mapPos;
in vec2 mapUv;
out vec4 fragColor;
void main()
{
	vec2 uv = clamp(vec2(mapUv.x, 1.0 - mapUv.y), MinMaxUV.xy, MinMaxUV.zw);
	bool onLand = mapPos.x >= LandLeft && mapPos.x < LandRight;
	float fog = onLand ? texture(FOWTex, vec2(mapUv.x, mapUv.y)).r : FogBeyondLand;
	vec3 c = texture(ColorTex, uv).rgb * (0.9 + 0.1 * texture(OverlayTex, mapPos / 24.0).r);
	fragColor = vec4(c * (0.55 + 0.45 * fog), 1.0);
}
#fragment ps_sea_near
in vec2 mapPos;
in vec2 mapUv;
out vec4 fragColor;
void main()
{
	vec2 uv = clamp(vec2(mapUv.x, 1.0 - mapUv.y), MinMaxUV.xy, MinMaxUV.zw);
	vec3 n = texture(NormalTex, mapPos / 12.0 + vec2(Time * 0.01, -Time * 0.007)).rgb * 2.0 - 1.0;
	float light = 0.8 + 0.25 * max(dot(normalize(n), -normalize(LightDirection.xyz)), 0.0);
	bool onLand = mapPos.x >= LandLeft && mapPos.x < LandRight;
	float fog = onLand ? texture(FOWTex, vec2(mapUv.x, mapUv.y)).r : FogBeyondLand;
	fragColor = vec4(texture(ColorTex, uv).rgb * light * (0.55 + 0.45 * fog), 1.0);
}
#fragment ps_sea_simple
in vec2 mapPos;
in vec2 mapUv;
out vec4 fragColor;
void main()
{
	fragColor = vec4(WaterColor.rgb, 1.0);
}
#fragment ps_sea_colour
in vec2 mapPos;
in vec2 mapUv;
out vec4 fragColor;
void main()
{
	vec2 uv = clamp(vec2(mapUv.x, 1.0 - mapUv.y), MinMaxUV.xy, MinMaxUV.zw);
	float stripe = texture(stripes, mapPos / 8.0).a;
	vec4 overlay = mix(texture(color0, mapUv), texture(color1, mapUv), stripe);
	if (mapPos.x < LandLeft || mapPos.x >= LandRight)
		overlay.a = 0.0;
	vec3 sea = texture(ColorTex, uv).rgb;
	fragColor = vec4(mix(sea, overlay.rgb, overlay.a), 1.0);
}
#technique water
pass p0 vertex=vs_water fragment=ps_water
#technique WaterFar
pass p0 vertex=vs_sea fragment=ps_sea_far
#technique WaterFarColor
pass p0 vertex=vs_sea fragment=ps_sea_colour
#technique WaterSimple
pass p0 vertex=vs_sea fragment=ps_sea_simple
#technique WaterSimpleColor
pass p0 vertex=vs_sea fragment=ps_sea_colour
#technique WaterNear
pass p0 vertex=vs_sea fragment=ps_sea_near
#technique WaterNearColor
pass p0 vertex=vs_sea fragment=ps_sea_colour
