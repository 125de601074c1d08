#effect 1
// The waves along the coasts. A wave vertex is four shorts: x and y in half map pixels
// from its terrain quad's centre, u and v in hundredths (v runs from 0 out at sea to 1
// at the middle of the land pixel, u along the coast). The sheet lies a little above the
// land (a tenth of vWaterHeight), so the surf reaches the beach.
//
// BeachShader (close to the ground): crests of surf roll in from the sea toward the
// shore with the clock ("vTime"), their shape the gradient's ("tex2", read across its
// width by how far a crest has come), broken up by the foam ("tex0", fixed to the map)
// and faded by the alpha mask ("tex1") before the land. BeachShaderColor (higher up):
// the coast's outline ("tex1") as a still line of light surf.
#parameters
uniform mat4 WorldMatrix;
uniform mat4 AbsoluteWorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform float vTime = 0.0;
uniform float vWaterHeight = 0.31;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler tex1 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler tex2 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Clamp
#vertex vs_wave
layout(location = 0) in vec4 inPos;
out vec2 uv;
out vec2 mapPos;
void main()
{
	vec4 local = vec4(inPos.x * 0.5, vWaterHeight * 0.1, inPos.y * 0.5, 1.0);
	uv = inPos.zw / 100.0;
	mapPos = (AbsoluteWorldMatrix * local).xz;
	gl_Position = dx_clip(ProjectionMatrix * (ViewMatrix * (WorldMatrix * local)));
}
#fragment ps_wave
in vec2 uv;
in vec2 mapPos;
out vec4 fragColor;
void main()
{
	vec4 foam = texture(tex0, mapPos / 6.0);
	// Each stretch of coast keeps its own beat: the foam's red shifts the phase.
	float phase = fract(vTime * 0.22 + foam.r * 0.6);
	// How far behind the crest this point lies, 0 at the crest.
	float behind = fract(phase - uv.y * 0.8);
	float crest = texture(tex2, vec2(behind, 0.5)).a;
	float mask = texture(tex1, vec2(clamp(uv.x, 0.0, 1.0), clamp(uv.y, 0.0, 1.0))).a;
	float alpha = crest * mask * (0.55 + 0.45 * foam.a) * 0.8;
	if (alpha < 0.01)
		discard;
	fragColor = vec4(mix(vec3(0.78, 0.86, 0.92), vec3(1.0), crest), alpha);
}
#fragment ps_wave_far
in vec2 uv;
in vec2 mapPos;
out vec4 fragColor;
void main()
{
	float line = texture(tex1, vec2(clamp(uv.x, 0.0, 1.0), clamp(uv.y, 0.0, 1.0))).a;
	if (line < 0.01)
		discard;
	fragColor = vec4(0.86, 0.92, 0.96, line * 0.7);
}
#technique BeachShader
pass p0 vertex=vs_wave fragment=ps_wave AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha ZWriteEnable=false CullMode=None
#technique BeachShaderColor
pass p0 vertex=vs_wave fragment=ps_wave_far AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha ZWriteEnable=false CullMode=None
