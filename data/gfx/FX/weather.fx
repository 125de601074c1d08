#effect 1
// The weather billboards of the map: quads facing the camera ("WorldMatrix" faces it) of
// one frame of a picture ("vXOffset" moves to the frame), mirrored when "vFlip" is -1.
// The overlay below the cloud scrolls down by "vTime" (rain and snow falling); the cloud
// itself is drawn with a time of 0. Blended, without writing depth.
#parameters
uniform mat4 ViewProjectionMatrix;
uniform mat4 WorldMatrix = mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
uniform float vXOffset;
uniform float vFlip = 1.0;
uniform float vTime;
uniform sampler2D tex0;
#sampler tex0 MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Wrap
#vertex vs_weather
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = vec2(inUv.x + vXOffset, inUv.y - vTime * 0.8);
	vec3 position = vec3(inPos.x * vFlip, inPos.y, inPos.z);
	gl_Position = dx_clip(ViewProjectionMatrix * (WorldMatrix * vec4(position, 1.0)));
}
#fragment ps_weather
in vec2 uv;
out vec4 fragColor;
void main()
{
	fragColor = texture(tex0, uv);
}
#technique WeatherBillboard
pass p0 vertex=vs_weather fragment=ps_weather ZWriteEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha
