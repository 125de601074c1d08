#effect 1
// The rivers of the map: ribbons of river vertices (position in map pixels, then two
// texture coordinate sets) drawn over the terrain. The first set gives the look in
// "tex0": u across the ribbon (1 the left bank, 0 the right one), v along it, 0 to 0.25
// where the river rises and 0.25 to 0.5 (0.5 to 0.75 after a source) on every later
// stretch; for a mouth piece, tex0 is the mouth texture and u picks the mouth's column.
// The second set runs along the whole river (v a third per vertex) and lays the ripples
// of "tex1" along it. The water's colour comes from the water colour map ("tex3") at the
// pixel's place on the map. The ripples flow downstream (the second set's v grows from
// the source to the mouth) by "RippleSpeed" ripple textures a second of "vTime", the
// map's wave clock (the screen's own on a fixed frame time, so that screenshots show
// them where every run does); 0 would make them stand still.
#parameters
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 AbsoluteWorldMatrix;
uniform float ColorMapHeight = 128.0;
uniform float ColorMapWidth = 256.0;
uniform float ColorMapTextureHeight = 128.0;
uniform float ColorMapTextureWidth = 256.0;
uniform float MapWidth = 256.0;
uniform float MapHeight = 128.0;
uniform float vTime;
uniform float RippleSpeed = 0.12;
uniform vec4 RiverTint = vec4(0.55, 0.7, 0.95, 1.0);
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex3;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Wrap
#sampler tex1 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler tex3 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_river
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inLook;
layout(location = 7) in vec2 inFlow;
out vec2 look;
out vec2 flow;
out vec2 mapPos;
void main()
{
	look = inLook;
	flow = inFlow;
	mapPos = (AbsoluteWorldMatrix * vec4(inPos, 1.0)).xz;
	gl_Position = dx_clip(ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(inPos, 1.0))));
}
#fragment ps_river
in vec2 look;
in vec2 flow;
in vec2 mapPos;
out vec4 fragColor;
void main()
{
	vec4 body = texture(tex0, look);
	// Rows of the colour map run north first.
	vec2 uv = vec2(mapPos.x / MapWidth, 1.0 - mapPos.y / MapHeight) *
	          vec2(ColorMapWidth / ColorMapTextureWidth, ColorMapHeight / ColorMapTextureHeight);
	vec3 water = texture(tex3, uv).rgb * RiverTint.rgb;
	float ripple = texture(tex1, vec2(flow.x, flow.y * 0.25 - vTime * RippleSpeed)).r;
	fragColor = vec4(water * body.rgb * (0.8 + 0.4 * ripple), body.a);
}
#technique RiverShader
pass p0 vertex=vs_river fragment=ps_river ZWriteEnable=false CullMode=None AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
