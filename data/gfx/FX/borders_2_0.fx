#effect 1
// The borders along the water: water-border vertices (two shorts of position relative
// to the quad, four bytes of which the first two are the texture's coordinates) drawn
// with the straight ("tex1") and the diagonal ("tex3") water border textures.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform sampler2D tex1;
uniform sampler2D tex3;
#sampler tex1 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler tex3 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_border
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec4 inCode;
out vec2 uv;
out float diagonal;
void main()
{
	uv = inCode.xy / 255.0;
	diagonal = inCode.z;
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos.x, 0.03, inPos.y, 1.0));
}
#fragment ps_border
in vec2 uv;
in float diagonal;
out vec4 fragColor;
void main()
{
	fragColor = diagonal > 0.5 ? texture(tex3, uv) : texture(tex1, uv);
}
#technique WaterBorderShader
pass p0 vertex=vs_border fragment=ps_border AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
