#effect 1
// The line of a line chart. The vertices only number the points: (point index, end,
// side), end +1 at a segment's first point and -1 at its second, side +1 or -1 for the
// two edges of the line. The point's value comes from "vColorHeight" (r, g, b, height
// as a share of the chart's height); the chart's rectangle from
// "vScreenPosWidthHeight" (x, y, width, height in pixels); "vHalfLineWidthScale" holds
// half the line's width and the pixels from one point to the next.
#parameters
uniform mat4 InverseView;
uniform vec4 vColorHeight[41];
uniform vec4 vScreenPosWidthHeight;
uniform vec4 vHalfLineWidthScale;
#vertex vs_main
layout(location = 0) in vec3 inPos;
out vec4 colour;
vec2 PointAt(int index)
{
	float x = vScreenPosWidthHeight.x + float(index) * vHalfLineWidthScale.y;
	float y = vScreenPosWidthHeight.y + vScreenPosWidthHeight.w * (1.0 - vColorHeight[index].w);
	return vec2(x, y);
}
void main()
{
	int index = int(inPos.x + 0.5);
	int other = inPos.y > 0.0 ? index + 1 : index - 1;
	vec2 here = PointAt(index);
	vec2 along = (PointAt(other) - here) * inPos.y;
	float span = max(length(along), 0.0001);
	vec2 across = vec2(-along.y, along.x) / span;
	vec2 pixel = here + across * inPos.z * vHalfLineWidthScale.x;
	colour = vec4(vColorHeight[index].rgb, 1.0);
	gl_Position = dx_clip(InverseView * vec4(pixel, 0.0, 1.0));
}
#fragment ps_main
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#technique linechart
pass p0 vertex=vs_main fragment=ps_main ZEnable=false CullMode=None AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
