#effect 1
// The unit arrows of the map: a ribbon along the path. The first texture coordinate's u
// runs from 0 at the start to 1 at the end: what lies below "CurrentProgress" has been
// travelled and is drawn dimmed. The second picks the ribbon's look in tex0: u 0.5 the
// body, rising to 1.0 through the head; v across the ribbon.
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform float CurrentProgress;
uniform vec4 ArrowColor = vec4(0.85, 0.12, 0.08, 1.0);
uniform vec4 TravelledColor = vec4(0.35, 0.3, 0.3, 1.0);
uniform sampler2D tex0;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_arrow
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inProgress;
layout(location = 7) in vec2 inShape;
out vec2 progress;
out vec2 shape;
void main()
{
	progress = inProgress;
	shape = inShape;
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(inPos, 1.0));
}
#fragment ps_arrow
in vec2 progress;
in vec2 shape;
out vec4 fragColor;
void main()
{
	vec4 look = texture(tex0, shape);
	vec4 tint = progress.x < CurrentProgress ? TravelledColor : ArrowColor;
	fragColor = vec4(look.rgb * tint.rgb, look.a * tint.a);
}
#technique tec0
pass p0 vertex=vs_arrow fragment=ps_arrow ZWriteEnable=false CullMode=None AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
