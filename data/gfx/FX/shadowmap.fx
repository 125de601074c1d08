#effect 1
// Shadows of the map. "RenderShadow" draws the shadow casters from the light into the
// shadow map: grey where a caster stands, the map's clear colour (white) elsewhere.
// "RenderShadowToScene" draws the receivers again over the scene with the map projected
// onto them from the light; its blend (zero, inverse source colour) multiplies each
// pixel by the map's value there, so white leaves it as it is and grey darkens it.
// Positions go through "WorldViewMatrix" into camera space (the drawing of a scene's
// objects sets it for each object; it stays the identity for positions already in
// camera space); "ProjectionMatrix" places them on the screen (the light's projection
// in the map pass, the camera's when receiving) and "ViewToLightProjectionMatrix" takes
// them from camera space into the light's clip space. Only the map's first channel is
// read, so every format the map may have gives the same result.
#parameters
uniform mat4 WorldViewMatrix = mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
uniform mat4 ProjectionMatrix;
uniform mat4 ViewToLightProjectionMatrix;
uniform vec4 ShadowColor = vec4(0.5, 0.5, 0.5, 1.0);
uniform sampler2D ShadowTexture;
#sampler ShadowTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_caster
layout(location = 0) in vec3 inPos;
void main()
{
	gl_Position = dx_clip(ProjectionMatrix * (WorldViewMatrix * vec4(inPos, 1.0)));
}
#fragment ps_caster
out vec4 fragColor;
void main() { fragColor = ShadowColor; }
#vertex vs_receiver
layout(location = 0) in vec3 inPos;
out vec4 lightPosition;
void main()
{
	vec4 viewPosition = WorldViewMatrix * vec4(inPos, 1.0);
	lightPosition = ViewToLightProjectionMatrix * viewPosition;
	gl_Position = dx_clip(ProjectionMatrix * viewPosition);
}
#fragment ps_receiver
in vec4 lightPosition;
out vec4 fragColor;
void main()
{
	// Light clip space to the map: x from -1..1 to 0..1, y turned over (rows top first).
	vec2 uv = lightPosition.xy / lightPosition.w * vec2(0.5, -0.5) + vec2(0.5, 0.5);
	fragColor = vec4(vec3(1.0 - texture(ShadowTexture, uv).r), 1.0);
}
#technique RenderShadow
pass p0 vertex=vs_caster fragment=ps_caster ZEnable=false AlphaBlendEnable=false
#technique RenderShadowToScene
pass p0 vertex=vs_receiver fragment=ps_receiver ZWriteEnable=false AlphaBlendEnable=true SrcBlend=Zero DestBlend=InvSrcColor
