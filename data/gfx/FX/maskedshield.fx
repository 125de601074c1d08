#effect 1
// The masked shields of the interface: a country's flag, its cell of the flag atlas
// ("FlagCoords": columns, rows and the cell's top-left u and v), cut to the shape of
// the mask picture's alpha. The four techniques draw the button states: "tec0" as the
// flag is, "over" lighter, "down" darker, "disable" in grey.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 FlagCoords = vec4(1.0, 1.0, 0.0, 0.0);
uniform sampler2D tex0;
uniform sampler2D tex1;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler tex1 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#vertex vs_main
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inFlagUv;
layout(location = 7) in vec2 inMaskUv;
out vec2 flagUv;
out vec2 maskUv;
void main()
{
	flagUv = FlagCoords.zw + inFlagUv / max(FlagCoords.xy, vec2(1.0));
	maskUv = inMaskUv;
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_up
in vec2 flagUv;
in vec2 maskUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(tex0, flagUv).rgb, texture(tex1, maskUv).a); }
#fragment ps_over
in vec2 flagUv;
in vec2 maskUv;
out vec4 fragColor;
void main() { fragColor = vec4(min(texture(tex0, flagUv).rgb * 1.25, vec3(1.0)), texture(tex1, maskUv).a); }
#fragment ps_down
in vec2 flagUv;
in vec2 maskUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(tex0, flagUv).rgb * 0.75, texture(tex1, maskUv).a); }
#fragment ps_disable
in vec2 flagUv;
in vec2 maskUv;
out vec4 fragColor;
void main()
{
	float grey = dot(texture(tex0, flagUv).rgb, vec3(0.299, 0.587, 0.114));
	fragColor = vec4(grey, grey, grey, texture(tex1, maskUv).a * 0.75);
}
#technique tec0
pass p0 vertex=vs_main fragment=ps_up ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique over
pass p0 vertex=vs_main fragment=ps_over ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique down
pass p0 vertex=vs_main fragment=ps_down ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique disable
pass p0 vertex=vs_main fragment=ps_disable ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
