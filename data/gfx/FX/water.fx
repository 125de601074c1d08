#effect 1
// Water surfaces: the surface texture ("tex0") read through ripples taken from the bump
// texture ("tex1"), tinted towards a sea blue and lit from above by the bump's slope.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 WaterColor = vec4(0.15, 0.35, 0.6, 1.0);
uniform float RippleStrength = 0.04;
uniform sampler2D tex0;
uniform sampler2D tex1;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#sampler tex1 MinFilter=Linear MagFilter=Linear AddressU=Wrap AddressV=Wrap
#vertex vs_water
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = inUv;
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_water
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec2 slope = texture(tex1, uv).rg * 2.0 - 1.0;
	vec4 surface = texture(tex0, uv + slope * RippleStrength);
	float light = 0.85 + 0.15 * slope.y;
	fragColor = vec4(mix(surface.rgb, WaterColor.rgb, 0.5) * light, 1.0);
}
#technique water
pass p0 vertex=vs_water fragment=ps_water
