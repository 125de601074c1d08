#effect 1
// The terrain of the 3D map. A land vertex is a corner of map pixels relative to its
// quad's centre (two shorts; the pixel corner lies half a pixel beyond them) with the
// province's texel in the colour textures (id mod 256, id div 256).
//
// The ground: the quad's offset texture ("tex1", one texel per map pixel from
// TerrainIndexOffset, TerrainIndexSize) holds the terrain priority of a pixel and of
// its left, lower-left and lower neighbours; each priority picks its tile of the
// terrain sheet ("tex6", TerrainTileCount tiles side by side), blended between the
// four pixel centres around the point.
//
// The land techniques draw the visible quads in batches: a batch vertex carries its quad's
// slot (0 to 31) in the batch, whose world-view-projection matrix, map place and offset
// texture rectangle come from the slot's entries of the Terrain... arrays; the quads'
// offset textures lie side by side in one atlas ("tex1"), each at its atlas place.
//
// TerrainShader_Graphical (display mode 0): the ground under the map-wide colour map
// ("tex4"), darkened by the province's brightness in Texture1's red ("tex2") and
// lightened where green marks the selection. TerrainShader_General (the map modes):
// colour 1 ("tex2") and colour 2 ("tex3") in stripes ("tex7"), over the ground's light
// and the political colour map ("tex4"), with a fine noise ("tex5"); _Low the same
// without the noise, for the far bands. TerrainShader_Border draws the province border
// strips: a packed border vertex (x', y' with the pixel corner's flags as a shift of
// 1000, the border slot's texel column and row) and its colour (border code x 8, the
// province id, diagonal code x 8) give the pixel's bordered sides and the diagonal of a
// cut corner pixel, drawn as lines, stronger across regions and strongest where the border
// data texture ("tex4") marks another controller. The beach techniques draw the coast strips (a vertex: x, y from
// the quad's centre as floats, the province's texel in its colour's red and green) in the
// look of the land beside them, so that the coast's noisy outer line reaches into the
// sea; PTIShader the overlay geometry; TreeShader the trees (position, texture).
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform mat4 AbsoluteWorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform vec4 LightDirection = vec4(0.3, -1.0, 0.5, 0.0);
uniform float ColorMapWidth = 256.0;
uniform float ColorMapHeight = 128.0;
uniform float ColorMapTextureWidth = 256.0;
uniform float ColorMapTextureHeight = 128.0;
uniform float MapWidth = 256.0;
uniform float MapHeight = 128.0;
uniform float BorderWidth = 50.0;
uniform float BorderHeight = 50.0;
uniform float TerrainIndexOffsetX = 0.0;
uniform float TerrainIndexOffsetY = 0.0;
uniform float TerrainIndexSizeX = 1.0;
uniform float TerrainIndexSizeY = 1.0;
uniform float TerrainTileCount = 8.0;
uniform float vAlpha = 1.0;
uniform mat4 TerrainQuadWorldViewProjection[32];
uniform vec4 TerrainQuadPlace[32];
uniform vec4 TerrainQuadIndex[32];
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
uniform sampler2D tex4;
uniform sampler2D tex5;
uniform sampler2D tex6;
uniform sampler2D tex7;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler tex1 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler tex2 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler tex3 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler tex4 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler tex5 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler tex6 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler tex7 MinFilter=Point MagFilter=Point AddressU=Wrap AddressV=Wrap
#vertex vs_land
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec2 inId;
out vec2 mapPos;
out vec2 idUv;
flat out vec4 indexBox;
flat out vec2 atlasAt;
void main()
{
	vec4 local = vec4(inPos.x + 0.5, 0.02, inPos.y + 0.5, 1.0);
	mapPos = (AbsoluteWorldMatrix * local).xz;
	idUv = (inId + 0.5) / 256.0;
	indexBox = vec4(TerrainIndexOffsetX, TerrainIndexOffsetY, TerrainIndexSizeX, TerrainIndexSizeY);
	atlasAt = vec2(0.0);
	gl_Position = dx_clip(WorldViewProjectionMatrix * local);
}
#vertex vs_land_batch
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec2 inId;
layout(location = 7) in vec2 inSlot;
out vec2 mapPos;
out vec2 idUv;
flat out vec4 indexBox;
flat out vec2 atlasAt;
void main()
{
	int slot = int(inSlot.x);
	vec4 place = TerrainQuadPlace[slot];
	vec4 local = vec4(inPos.x + 0.5, 0.02, inPos.y + 0.5, 1.0);
	// The quad's world matrix is a translation to its centre (x, z of its place).
	mapPos = local.xz + place.xy;
	idUv = (inId + 0.5) / 256.0;
	indexBox = TerrainQuadIndex[slot];
	atlasAt = place.zw;
	gl_Position = dx_clip(TerrainQuadWorldViewProjection[slot] * local);
}
#vertex vs_coast
layout(location = 0) in vec2 inPos;
layout(location = 4) in vec4 inColor;
out vec2 mapPos;
out vec2 idUv;
flat out vec4 indexBox;
flat out vec2 atlasAt;
void main()
{
	// The colour's red and green are the province's texel (id mod 256, id div 256).
	vec4 local = vec4(inPos.x, 0.02, inPos.y, 1.0);
	mapPos = (AbsoluteWorldMatrix * local).xz;
	idUv = (floor(inColor.rg * 255.0 + 0.5) + 0.5) / 256.0;
	indexBox = vec4(TerrainIndexOffsetX, TerrainIndexOffsetY, TerrainIndexSizeX, TerrainIndexSizeY);
	atlasAt = vec2(0.0);
	gl_Position = dx_clip(WorldViewProjectionMatrix * local);
}
#vertex vs_border
layout(location = 0) in vec4 inPos;
layout(location = 4) in vec4 inColor;
out vec2 mapPos;
out vec2 corner;
out vec2 slotUv;
flat out float borderCode;
flat out float diagonalCode;
void main()
{
	// The packed position carries the corner flags as a shift of -1000 or +1000.
	vec2 flags = vec2(inPos.x > 0.0 ? 1.0 : 0.0, inPos.y > 0.0 ? 1.0 : 0.0);
	vec2 position = inPos.xy - (flags * 2000.0 - 1000.0) + 0.5;
	vec4 local = vec4(position.x, 0.021, position.y, 1.0);
	mapPos = (AbsoluteWorldMatrix * local).xz;
	corner = flags;
	slotUv = (inPos.zw + 0.5) / 512.0;
	borderCode = floor(inColor.b * 255.0 / 8.0 + 0.5);
	diagonalCode = floor(inColor.a * 255.0 / 8.0 + 0.5);
	gl_Position = dx_clip(WorldViewProjectionMatrix * local);
}
#vertex vs_tree
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = inUv;
	gl_Position = dx_clip(ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(inPos, 1.0))));
}
#fragment ps_graphical
in vec2 mapPos;
in vec2 idUv;
flat in vec4 indexBox;
flat in vec2 atlasAt;
out vec4 fragColor;
// The tile of a priority byte (255: none, take the pixel's own).
float tileOf(float byteValue, float own)
{
	float v = byteValue * 255.0;
	return v > 254.5 ? own : floor(v / (256.0 / TerrainTileCount) + 0.5);
}
vec3 tileColour(float tile, vec2 p)
{
	vec2 inTile = clamp(fract(p / 6.0), vec2(0.03), vec2(0.97));
	return texture(tex6, vec2((tile + inTile.x) / TerrainTileCount, inTile.y)).rgb;
}
vec3 ground(vec2 p)
{
	vec2 low = floor(p);
	vec2 w = p - low;
	ivec2 size = ivec2(max(indexBox.z, 1.0), max(indexBox.w, 1.0));
	ivec2 at = clamp(ivec2(low.x + 1.0 - indexBox.x, low.y - indexBox.y), ivec2(0), size - 1) + ivec2(atlasAt);
	vec4 texel = texelFetch(tex1, at, 0);
	float own = tileOf(texel.b, 1.0);
	vec3 c = tileColour(own, p) * (w.x * (1.0 - w.y)) + tileColour(tileOf(texel.r, own), p) * ((1.0 - w.x) * (1.0 - w.y)) +
	         tileColour(tileOf(texel.a, own), p) * (w.x * w.y) + tileColour(tileOf(texel.g, own), p) * ((1.0 - w.x) * w.y);
	return c;
}
vec2 colourMapUv(vec2 p)
{
	// Rows of the colour maps run north first.
	vec2 uv = vec2(p.x / MapWidth, 1.0 - p.y / MapHeight);
	return uv * vec2(ColorMapWidth / ColorMapTextureWidth, ColorMapHeight / ColorMapTextureHeight);
}
void main()
{
	vec4 province = texture(tex2, idUv);
	vec3 tint = texture(tex4, colourMapUv(mapPos)).rgb;
	vec3 c = ground(mapPos) * tint * (0.35 + 0.65 * province.r) + vec3(province.g * 1.5);
	fragColor = vec4(c, 1.0);
}
#fragment ps_general
in vec2 mapPos;
in vec2 idUv;
flat in vec4 indexBox;
flat in vec2 atlasAt;
out vec4 fragColor;
float tileOf(float byteValue, float own)
{
	float v = byteValue * 255.0;
	return v > 254.5 ? own : floor(v / (256.0 / TerrainTileCount) + 0.5);
}
vec3 tileColour(float tile, vec2 p)
{
	vec2 inTile = clamp(fract(p / 6.0), vec2(0.03), vec2(0.97));
	return texture(tex6, vec2((tile + inTile.x) / TerrainTileCount, inTile.y)).rgb;
}
float groundLight(vec2 p)
{
	vec2 low = floor(p);
	ivec2 size = ivec2(max(indexBox.z, 1.0), max(indexBox.w, 1.0));
	ivec2 at = clamp(ivec2(low.x + 1.0 - indexBox.x, low.y - indexBox.y), ivec2(0), size - 1) + ivec2(atlasAt);
	vec3 c = tileColour(tileOf(texelFetch(tex1, at, 0).b, 1.0), p);
	return dot(c, vec3(0.3, 0.59, 0.11));
}
void main()
{
	vec4 first = texture(tex2, idUv);
	vec4 second = texture(tex3, idUv);
	float stripe = texture(tex7, mapPos / 8.0).a;
	vec3 c = mix(first.rgb, second.rgb, stripe);
	vec2 uv = vec2(mapPos.x / MapWidth, 1.0 - mapPos.y / MapHeight) *
	          vec2(ColorMapWidth / ColorMapTextureWidth, ColorMapHeight / ColorMapTextureHeight);
	vec3 paper = texture(tex4, uv).rgb;
	float light = 0.7 + 0.5 * groundLight(mapPos);
	float grain = 0.92 + 0.08 * texture(tex5, mapPos / 16.0).r;
	fragColor = vec4(c * paper * light * grain, 1.0);
}
#fragment ps_general_low
in vec2 mapPos;
in vec2 idUv;
out vec4 fragColor;
void main()
{
	vec4 first = texture(tex2, idUv);
	vec4 second = texture(tex3, idUv);
	float stripe = texture(tex7, mapPos / 8.0).a;
	vec2 uv = vec2(mapPos.x / MapWidth, 1.0 - mapPos.y / MapHeight) *
	          vec2(ColorMapWidth / ColorMapTextureWidth, ColorMapHeight / ColorMapTextureHeight);
	fragColor = vec4(mix(first.rgb, second.rgb, stripe) * texture(tex4, uv).rgb, 1.0);
}
#fragment ps_border
in vec2 mapPos;
in vec2 corner;
in vec2 slotUv;
flat in float borderCode;
flat in float diagonalCode;
out vec4 fragColor;
// Whether bit b (1, 2, 4, 8) is set in the code.
float bitOf(float code, float b)
{
	return mod(floor(code / b), 2.0);
}
// The line of one side or diagonal at distance d from it: its alpha and ink, by whether
// it runs between two controllers and whether it is a region border.
vec4 lineOf(float d, float country, float region)
{
	float width = mix(0.22, 0.45, country);
	float strength = mix(mix(0.35, 0.5, region), 0.85, country);
	float line = 1.0 - smoothstep(width * 0.6, width, d);
	return vec4(mix(vec3(0.18, 0.16, 0.14), vec3(0.35, 0.05, 0.05), country), strength * line);
}
vec4 stronger(vec4 a, vec4 b)
{
	return b.a > a.a ? b : a;
}
void main()
{
	// The sides of the pixel that carry a border: the direction bits, or for a corner
	// code the two sides that meet there.
	float code = borderCode;
	float region = code >= 16.0 && code != 19.0 ? 1.0 : 0.0;
	float sides = mod(code, 16.0);
	if (code == 3.0 || code == 7.0)
		sides = 5.0;
	else if (code == 11.0 || code == 12.0)
		sides = 6.0;
	else if (code == 13.0 || code == 14.0)
		sides = 9.0;
	else if (code == 15.0 || code == 19.0)
		sides = 10.0;
	// The diagonal code: 1 or 2 where the border cuts the pixel diagonally (1 from the
	// corner at u = 0, v = 1 to u = 1, v = 0; 2 from u = v = 0 to u = v = 1), 3 to 6
	// where the pixel's corner (u, v) = (0, 0), (0, 1), (1, 1), (1, 0) meets the diagonal
	// of a neighbour; 16 across regions.
	float diagonal = mod(diagonalCode, 8.0);
	float diagonalRegion = diagonalCode >= 16.0 ? 1.0 : 0.0;
	// The border data texel: a neighbour's texel (blue set) has alpha where its controller
	// differs; a corner's texel has in red the sides (bits times 8) toward another
	// controller, so that each side takes its own line.
	vec4 slot = texture(tex4, slotUv);
	bool neighbourTexel = slot.b > 0.5;
	float neighbourCountry = step(0.1, slot.a);
	float controllerSides = floor(slot.r * 255.0 / 8.0 + 0.5);
	float anyCountry = neighbourTexel ? neighbourCountry : step(0.5, controllerSides);
	// u = 1 on the pixel's edge toward x + 1, v = 1 on the edge toward y - 1.
	vec4 ink = vec4(0.0);
	float sideDistance[4] = float[4](1.0 - corner.x, corner.x, corner.y, 1.0 - corner.y);
	float bit = 1.0;
	for (int side = 0; side < 4; ++side)
	{
		if (bitOf(sides, bit) > 0.5)
		{
			float country = neighbourTexel ? neighbourCountry : bitOf(controllerSides, bit);
			ink = stronger(ink, lineOf(sideDistance[side], country, region));
		}
		bit *= 2.0;
	}
	// A diagonal border is drawn across the pixel; a pixel that meets a neighbour's
	// diagonal at a corner fills the join there, so that the line turns without a gap.
	if (diagonal == 1.0)
		ink = stronger(ink, lineOf(abs(corner.x + corner.y - 1.0) * 0.70710678, anyCountry, diagonalRegion));
	else if (diagonal == 2.0)
		ink = stronger(ink, lineOf(abs(corner.x - corner.y) * 0.70710678, anyCountry, diagonalRegion));
	else if (diagonal >= 3.0 && diagonal <= 6.0)
	{
		vec2 joint = diagonal == 3.0 ? vec2(0.0, 0.0) : diagonal == 4.0 ? vec2(0.0, 1.0) : diagonal == 5.0 ? vec2(1.0, 1.0) : vec2(1.0, 0.0);
		ink = stronger(ink, lineOf(length(corner - joint), anyCountry, diagonalRegion));
	}
	if (ink.a <= 0.0)
		discard;
	fragColor = ink;
}
#fragment ps_tree
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec4 texel = texture(tex0, uv);
	if (texel.a < 0.3)
		discard;
	fragColor = vec4(texel.rgb, texel.a * vAlpha);
}
#technique TerrainShader_Graphical
pass p0 vertex=vs_land_batch fragment=ps_graphical
#technique TerrainShader_General
pass p0 vertex=vs_land_batch fragment=ps_general
#technique TerrainShader_General_Low
pass p0 vertex=vs_land_batch fragment=ps_general_low
#technique TerrainShader_Border
pass p0 vertex=vs_border fragment=ps_border AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
#technique BeachShader_Graphical
pass p0 vertex=vs_coast fragment=ps_graphical
#technique BeachShader_General
pass p0 vertex=vs_coast fragment=ps_general
#technique BeachShader_General_Low
pass p0 vertex=vs_coast fragment=ps_general_low
#technique PTIShader
pass p0 vertex=vs_land fragment=ps_general_low
#technique TreeShader
pass p0 vertex=vs_tree fragment=ps_tree AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
