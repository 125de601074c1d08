#effect 1
// The waving flags: the strip of a flag waves by "AnimationState", each vertex as far as
// the blue byte of its colour says (nothing at the pole, fully at the free edge), and
// shows the country's cell of the flag atlas "tex0": "FlagCoords" holds the atlas's
// columns and rows and the cell's top-left corner.
#shared
uniform mat4 ViewMatrix; uniform mat4 ProjectionMatrix;
#parameters
uniform mat4 WorldMatrix = mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
uniform float AnimationState;
uniform vec4 FlagCoords = vec4(1.0, 1.0, 0.0, 0.0);
uniform sampler2D tex0;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_flag
layout(location = 0) in vec3 inPos;
layout(location = 4) in vec4 inColor;
layout(location = 6) in vec2 inUv;
out vec2 uv;
out float shade;
void main()
{
	float weight = inColor.b;
	float wave = sin(AnimationState * 3.0 - inPos.x * 1.7);
	vec3 position = inPos;
	position.z += weight * 0.35 * wave;
	position.y -= weight * 0.15;
	uv = FlagCoords.zw + inUv / max(FlagCoords.xy, vec2(1.0));
	shade = 0.85 + 0.15 * wave * weight;
	gl_Position = dx_clip(ProjectionMatrix * (ViewMatrix * (WorldMatrix * vec4(position, 1.0))));
}
#fragment ps_flag
in vec2 uv;
in float shade;
out vec4 fragColor;
void main()
{
	vec4 colour = texture(tex0, uv);
	fragColor = vec4(colour.rgb * shade, 1.0);
}
#technique tec0
pass p0 vertex=vs_flag fragment=ps_flag CullMode=None
