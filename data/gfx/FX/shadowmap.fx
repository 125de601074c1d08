#effect 1
// Shadows of the map. "RenderShadow" draws the shadow casters from the light into the
// shadow map: grey where a caster stands, the map's clear colour (black) elsewhere.
// "RenderShadowToScene" draws the ground again over the scene with the map projected
// onto it from the light; its blend (zero, inverse source colour) darkens each pixel
// by the grey the light's map holds there. The ground's positions come in camera
// space: "ProjectionMatrix" places them on the screen, "ViewToLightProjectionMatrix"
// in the light's clip space.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 ViewToLightProjectionMatrix;
uniform vec4 ShadowColor = vec4(0.5, 0.5, 0.5, 1.0);
uniform sampler2D ShadowTexture;
#sampler ShadowTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_caster
layout(location = 0) in vec3 inPos;
void main()
{
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_caster
out vec4 fragColor;
void main() { fragColor = ShadowColor; }
#vertex vs_receiver
layout(location = 0) in vec3 inPos;
out vec4 lightPosition;
void main()
{
	lightPosition = ViewToLightProjectionMatrix * vec4(inPos, 1.0);
	gl_Position = dx_clip(ProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_receiver
in vec4 lightPosition;
out vec4 fragColor;
void main()
{
	// Light clip space to the map: x from -1..1 to 0..1, y turned over (rows top first).
	vec2 uv = lightPosition.xy / lightPosition.w * vec2(0.5, -0.5) + vec2(0.5, 0.5);
	fragColor = vec4(1.0) - texture(ShadowTexture, uv);
}
#technique RenderShadow
pass p0 vertex=vs_caster fragment=ps_caster ZEnable=false AlphaBlendEnable=false
#technique RenderShadowToScene
pass p0 vertex=vs_receiver fragment=ps_receiver ZWriteEnable=false AlphaBlendEnable=true SrcBlend=Zero DestBlend=InvSrcColor
