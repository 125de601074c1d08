#effect 1
// The key-frame animated models: one texture lit by the map's light with a specular
// highlight towards the camera ("spec"), or a skin whose colour mask (tex1) tints it in
// three colours, one per mask channel ("spec_color").
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldViewMatrix;
uniform mat4 WorldMatrix;
uniform vec4 LightDirection;
uniform vec4 LightColor;
uniform vec4 LightAmbient;
uniform vec4 CameraPosition;
uniform vec4 Color1;
uniform vec4 Color2;
uniform vec4 Color3;
uniform sampler2D tex0;
uniform sampler2D tex1;
#vertex vs_main
layout(location = 0) in vec3 inPos;
layout(location = 3) in vec3 inNormal;
layout(location = 6) in vec2 inUv;
out vec2 uv;
out vec3 normal;
out vec3 toCamera;
void main()
{
	uv = inUv;
	vec4 world = WorldMatrix * vec4(inPos, 1.0);
	normal = normalize((WorldMatrix * vec4(inNormal, 0.0)).xyz);
	toCamera = normalize(CameraPosition.xyz - world.xyz);
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_spec
in vec2 uv;
in vec3 normal;
in vec3 toCamera;
out vec4 fragColor;
void main()
{
	vec3 n = normalize(normal);
	vec3 toLight = -normalize(LightDirection.xyz);
	float diffuse = max(dot(n, toLight), 0.0);
	float specular = pow(max(dot(reflect(-toLight, n), normalize(toCamera)), 0.0), 16.0) * 0.25;
	vec4 texel = texture(tex0, uv);
	fragColor = vec4(texel.rgb * (LightAmbient.rgb + LightColor.rgb * diffuse) + specular, texel.a);
}
#fragment ps_spec_color
in vec2 uv;
in vec3 normal;
in vec3 toCamera;
out vec4 fragColor;
void main()
{
	vec3 n = normalize(normal);
	vec3 toLight = -normalize(LightDirection.xyz);
	float diffuse = max(dot(n, toLight), 0.0);
	float specular = pow(max(dot(reflect(-toLight, n), normalize(toCamera)), 0.0), 16.0) * 0.25;
	vec4 texel = texture(tex0, uv);
	vec4 mask = texture(tex1, uv);
	vec3 tint = mix(vec3(1.0), Color1.rgb, mask.r) * mix(vec3(1.0), Color2.rgb, mask.g) * mix(vec3(1.0), Color3.rgb, mask.b);
	fragColor = vec4(texel.rgb * tint * (LightAmbient.rgb + LightColor.rgb * diffuse) + specular, texel.a);
}
#technique spec
pass p0 vertex=vs_main fragment=ps_spec
#technique spec_color
pass p0 vertex=vs_main fragment=ps_spec_color
