#effect 1
// The billboards of the map: a camera-facing square ("WorldMatrix" faces the camera) of
// one frame of a strip ("vXOffset" moves to the frame), grown by "vScale", mirrored
// when "vFlip" is -1, brightened by "vMultiplier" when highlighted.
#parameters
uniform mat4 ViewProjectionMatrix;
uniform mat4 WorldMatrix = mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
uniform float vMultiplier = 1.0;
uniform float vXOffset;
uniform float vScale = 1.0;
uniform float vFlip = 1.0;
uniform sampler2D tex0;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_billboard
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = vec2(inUv.x + vXOffset, inUv.y);
	// Mirroring the square about its centre mirrors the frame on it.
	vec3 position = vec3(inPos.x * vFlip, inPos.y, inPos.z) * vScale;
	gl_Position = dx_clip(ViewProjectionMatrix * (WorldMatrix * vec4(position, 1.0)));
}
#fragment ps_billboard
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec4 colour = texture(tex0, uv);
	fragColor = vec4(min(colour.rgb * vMultiplier, vec3(1.0)), colour.a);
}
#technique standard
pass p0 vertex=vs_billboard fragment=ps_billboard
