#effect 1
// The front lines of the selected units' plans: bands lying flat over the map, drawn over
// the terrain. The vertex position is the map's x and y; "CameraPosition" is the map
// view's position, which the map is drawn around. The first texture coordinate's u is
// the distance along the line in map units (the band's pattern repeats every 6 units and
// creeps along it slowly with nothing but the distance), v runs across the band from its
// left-hand edge (0) to its right-hand one (1).
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 CameraPosition = vec4(0.0, 0.0, 0.0, 0.0);
uniform float Height = 1.0;
uniform sampler2D ArrowTexture;
#sampler ArrowTexture MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Clamp
#vertex vs_front
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = vec2(inUv.x / 6.0, inUv.y);
	vec3 place = vec3(inPos.x - CameraPosition.x, Height, inPos.y - CameraPosition.y);
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(place, 1.0));
}
#fragment ps_front
in vec2 uv;
out vec4 fragColor;
void main()
{
	fragColor = texture(ArrowTexture, uv);
}
#technique Front
pass p0 vertex=vs_front fragment=ps_front ZWriteEnable=false ZEnable=false CullMode=None AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
