#effect 1
// The borders along the water. A water-border vertex is a corner of a water pixel's square
// relative to its quad's centre (two shorts; the square of pixel (i, j) is given from
// i - 1 to i, so it is moved on by one pixel here to lie on the pixel), then four bytes:
// the square's corner (u = 1 toward x + 1, v = 1 toward y - 1), the cell's border code and
// its diagonal code.
//
// The border code names the sides of the pixel that carry a border between two sea
// provinces (bits 1 toward x + 1, 2 toward x - 1, 4 toward y + 1, 8 toward y - 1; a corner
// code 3, 7, 11 .. 15, 19 names the two sides that meet); each side is drawn with the
// straight water border texture ("tex1", strongest at its top row, v = 0), sampled by the
// distance from that side. A diagonal code of 1 or 2 (a diagonal coastline crossing the
// cell) draws the diagonal water border texture ("tex3", strongest along u = v) over the
// cell, mirrored for 1.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform sampler2D tex1;
uniform sampler2D tex3;
#sampler tex1 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler tex3 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_border
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec4 inCode;
out vec2 corner;
flat out float borderCode;
flat out float diagonalCode;
void main()
{
	corner = inCode.xy;
	borderCode = inCode.z;
	diagonalCode = inCode.w;
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos.x + 1.0, 0.03, inPos.y + 1.0, 1.0));
}
#fragment ps_border
in vec2 corner;
flat in float borderCode;
flat in float diagonalCode;
out vec4 fragColor;
float bitOf(float code, float b)
{
	return mod(floor(code / b), 2.0);
}
void main()
{
	float code = borderCode;
	float sides = mod(code, 16.0);
	if (code == 3.0 || code == 7.0)
		sides = 5.0;
	else if (code == 11.0 || code == 12.0)
		sides = 6.0;
	else if (code == 13.0 || code == 14.0)
		sides = 9.0;
	else if (code == 15.0 || code == 19.0)
		sides = 10.0;
	float d = 2.0;
	if (bitOf(sides, 1.0) > 0.5)
		d = min(d, 1.0 - corner.x);
	if (bitOf(sides, 2.0) > 0.5)
		d = min(d, corner.x);
	if (bitOf(sides, 4.0) > 0.5)
		d = min(d, corner.y);
	if (bitOf(sides, 8.0) > 0.5)
		d = min(d, 1.0 - corner.y);
	vec4 ink = vec4(0.0);
	if (d <= 1.0)
		ink = texture(tex1, vec2(0.5, clamp(d, 0.0, 1.0)));
	float diagonal = mod(diagonalCode, 8.0);
	if (diagonal == 1.0 || diagonal == 2.0)
	{
		vec2 uv = diagonal == 1.0 ? vec2(1.0 - corner.x, corner.y) : corner;
		vec4 line = texture(tex3, uv);
		if (line.a > ink.a)
			ink = line;
	}
	if (ink.a <= 0.01)
		discard;
	fragColor = vec4(ink.rgb, ink.a * 0.8);
}
#technique WaterBorderShader
pass p0 vertex=vs_border fragment=ps_border AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
