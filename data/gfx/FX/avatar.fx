#effect 1
// The animated actors: the 80-byte skinned vertex (position, normal, tangent, texture
// coordinates, four blend indices and four blend weights) moved by up to four of the
// "Bones" matrices of its sub-mesh (or placed by "WorldMatrix" for static actors), lit
// from "LightDirection", its diffuse texture "tex0" tinted by the owner's colours where
// the colour mask "tex3" says so, and darkened by the fog of war "FOW".
#shared
uniform mat4 ViewMatrix; uniform mat4 ProjectionMatrix;
#parameters
uniform mat4 ViewProjectionMatrix;
uniform mat4 WorldMatrix = mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
uniform mat4 Bones[32];
uniform vec4 CameraPosition;
uniform vec4 LightDirection = vec4(0.0, -1.0, 0.0, 0.0);
uniform vec4 PrimaryColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 SecondaryColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 TextureOffset;
uniform float Time;
uniform float FOW = 1.0;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
uniform sampler2D tex3;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#vertex vs_skinned
layout(location = 0) in vec3 inPos;
layout(location = 3) in vec3 inNormal;
layout(location = 14) in vec4 inTangent;
layout(location = 6) in vec2 inUv;
layout(location = 2) in vec4 inIndices;
layout(location = 1) in vec4 inWeights;
out vec2 uv;
out float light;
void main()
{
	mat4 skin = mat4(0.0);
	for (int i = 0; i < 4; ++i)
		if (inWeights[i] > 0.0)
			skin += inWeights[i] * Bones[int(inIndices[i])];
	vec4 world = skin * vec4(inPos, 1.0);
	vec3 normal = normalize(mat3(skin) * inNormal);
	light = 0.4 + 0.6 * max(dot(normal, -LightDirection.xyz), 0.0);
	uv = inUv + TextureOffset.xy;
	gl_Position = dx_clip(ViewProjectionMatrix * world);
}
#vertex vs_static
layout(location = 0) in vec3 inPos;
layout(location = 3) in vec3 inNormal;
layout(location = 6) in vec2 inUv;
out vec2 uv;
out float light;
void main()
{
	vec3 normal = normalize(mat3(WorldMatrix) * inNormal);
	light = 0.4 + 0.6 * max(dot(normal, -LightDirection.xyz), 0.0);
	uv = inUv + TextureOffset.xy;
	gl_Position = dx_clip(ViewProjectionMatrix * (WorldMatrix * vec4(inPos, 1.0)));
}
#fragment ps_avatar
in vec2 uv;
in float light;
out vec4 fragColor;
void main()
{
	vec4 colour = texture(tex0, uv);
	float mask = texture(tex3, uv).r;
	colour.rgb = mix(colour.rgb, colour.rgb * PrimaryColor.rgb, mask);
	fragColor = vec4(colour.rgb * light * FOW, colour.a);
}
#technique avatar
pass p0 vertex=vs_skinned fragment=ps_avatar
#technique static
pass p0 vertex=vs_static fragment=ps_avatar
