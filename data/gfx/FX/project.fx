#effect 1
// Projections: a texture laid onto the map as if projected straight down from above,
// over a land province's terrain triangles (a vertex is a map-pixel corner relative to
// its terrain quad's centre) or over the flat square around a sea province (a vertex is
// (x, z) around the province's spot). TextureMatrix takes a point of the drawn geometry
// to the texture: what falls outside the texture's square is not drawn. Alpha fades the
// texture as the projection grows, pulses and fades out. The blending is the type's own
// (additive or not) and is set by the code.
#parameters
uniform mat4 TextureMatrix;
uniform mat4 WorldViewMatrix;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform float Alpha = 1.0;
uniform sampler2D tex0;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_projection
layout(location = 0) in vec2 inPos;
out vec4 projected;
void main()
{
	vec4 local = vec4(inPos.x, 0.05, inPos.y, 1.0);
	projected = TextureMatrix * local;
	gl_Position = dx_clip(ProjectionMatrix * (WorldViewMatrix * local));
}
#fragment ps_projection
in vec4 projected;
out vec4 fragColor;
void main()
{
	vec2 uv = projected.xy / projected.w;
	if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
		discard;
	vec4 look = texture(tex0, uv);
	fragColor = vec4(look.rgb, look.a * Alpha);
}
#technique projection
pass p0 vertex=vs_projection fragment=ps_projection ZEnable=false ZWriteEnable=false CullMode=None
