#effect 1
// The hierarchy lines of the selected unit: flat quads over the map from each army to its
// parent. The vertex position is the map's x and y around "CameraPosition" (the map
// view's position; the screen draws the lines a second time with it a map width to the
// west, for the lines seen across the seam). The texture coordinate holds u across the
// line, v along it and the animation flag: an animated line's dashes run toward the
// parent with "Time"; a still one (out of its headquarters' range) stands. The colour
// tints the white line texture.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 CameraPosition = vec4(0.0, 0.0, 0.0, 0.0);
uniform float Time = 0.0;
uniform float Height = 1.2;
uniform sampler2D LineTexture;
#sampler LineTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Wrap
#vertex vs_hierarchy
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec3 inUv;
layout(location = 4) in vec4 inColor;
out vec2 uv;
out vec4 colour;
void main()
{
	uv = vec2(inUv.x, inUv.y - Time * inUv.z);
	colour = inColor;
	vec3 place = vec3(inPos.x - CameraPosition.x, Height, inPos.y - CameraPosition.y);
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(place, 1.0));
}
#fragment ps_hierarchy
in vec2 uv;
in vec4 colour;
out vec4 fragColor;
void main()
{
	vec4 look = texture(LineTexture, uv);
	fragColor = vec4(look.rgb * colour.rgb, look.a * colour.a);
}
#technique Hierarchy
pass p0 vertex=vs_hierarchy fragment=ps_hierarchy ZWriteEnable=false ZEnable=false CullMode=None AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
