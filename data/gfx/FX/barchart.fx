#effect 1
// The bars of a bar chart. The vertices are the corners of 20 unit bars side by side:
// (x, y, bar index) with x from 0.05 i to 0.05 (i + 1) and y 0 at the foot, 1 at the
// top. "vColorBarheight" holds each bar's (r, g, b, height as a share of the chart's
// height); "vScreenPosWidthHeight" the chart's corner and the width of all 20 unit bars
// (so that the bars the chart has fill its width) and its height, in pixels.
#parameters
uniform mat4 InverseView;
uniform vec4 vColorBarheight[20];
uniform vec4 vScreenPosWidthHeight;
#vertex vs_main
layout(location = 0) in vec3 inPos;
out vec4 colour;
void main()
{
	int index = int(inPos.z + 0.5);
	float x = vScreenPosWidthHeight.x + inPos.x * vScreenPosWidthHeight.z;
	float foot = vScreenPosWidthHeight.y + vScreenPosWidthHeight.w;
	float y = foot - inPos.y * vColorBarheight[index].w * vScreenPosWidthHeight.w;
	colour = vec4(vColorBarheight[index].rgb, 1.0);
	gl_Position = dx_clip(InverseView * vec4(x, y, 0.0, 1.0));
}
#fragment ps_main
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#technique barchart
pass p0 vertex=vs_main fragment=ps_main ZEnable=false CullMode=None AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
