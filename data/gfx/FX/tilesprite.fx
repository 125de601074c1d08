#effect 1
// The pictures of the interface: one frame of a sprite sheet at its place on the
// screen. "vXOffset" moves the texture coordinates to the frame drawn; "Color" tints
// (its alpha fades the picture). The four techniques draw the button states: "up" as
// the picture is, "over" lighter, "down" darker, "disable" in grey.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 Color = vec4(1.0, 1.0, 1.0, 1.0);
uniform float vXOffset;
uniform sampler2D tex0;
#sampler tex0 MinFilter=Point MagFilter=Point AddressU=Wrap AddressV=Wrap
#vertex vs_main
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = inUv + vec2(vXOffset, 0.0);
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_up
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(tex0, uv) * Color; }
#fragment ps_over
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec4 texel = texture(tex0, uv) * Color;
	fragColor = vec4(min(texel.rgb * 1.25, vec3(1.0)), texel.a);
}
#fragment ps_down
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec4 texel = texture(tex0, uv) * Color;
	fragColor = vec4(texel.rgb * 0.75, texel.a);
}
#fragment ps_disable
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec4 texel = texture(tex0, uv) * Color;
	float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
	fragColor = vec4(grey, grey, grey, texel.a * 0.75);
}
#technique up
pass p0 vertex=vs_main fragment=ps_up ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique over
pass p0 vertex=vs_main fragment=ps_over ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique down
pass p0 vertex=vs_main fragment=ps_down ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique disable
pass p0 vertex=vs_main fragment=ps_disable ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
