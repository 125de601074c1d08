#effect 1
// The unit counters of the map: a camera-facing plate ("WorldMatrix" faces the camera,
// "CounterScale" grows it) whose background is tinted in the owner's colour and cut to
// the mask's red channel, with the unit picture over it, a strength bar read from frame
// "SizeFrame" of the size strip (each frame "SizeOffset" wide) and, when "Selected",
// the selection colour pulsing with "SelectionIntensity".
#parameters
uniform mat4 ViewProjectionMatrix;
uniform mat4 WorldMatrix = mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
uniform vec4 CountryColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 SelectionColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform float Selected;
uniform float SelectionIntensity = 1.0;
uniform float SizeOffset;
uniform float SizeFrame;
uniform float CounterScale = 1.0;
uniform sampler2D BackgroundTex;
uniform sampler2D MaskTex;
uniform sampler2D SizeTex;
uniform sampler2D CounterTex;
#sampler BackgroundTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler MaskTex MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler SizeTex MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
#sampler CounterTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_counter
layout(location = 0) in vec3 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = inUv;
	gl_Position = dx_clip(ViewProjectionMatrix * (WorldMatrix * vec4(inPos * CounterScale, 1.0)));
}
#fragment ps_counter
in vec2 uv;
out vec4 fragColor;
void main()
{
	if (texture(MaskTex, uv).r <= 0.0)
		discard;
	vec4 colour = texture(BackgroundTex, uv) * CountryColor;
	vec4 picture = texture(CounterTex, uv);
	colour.rgb = mix(colour.rgb, picture.rgb, picture.a);
	vec4 bar = texture(SizeTex, vec2((SizeFrame + uv.x) * SizeOffset, uv.y));
	colour.rgb = mix(colour.rgb, bar.rgb, bar.a);
	colour.rgb = mix(colour.rgb, SelectionColor.rgb, Selected * 0.5 * SelectionIntensity);
	fragColor = vec4(colour.rgb, 1.0);
}
#technique counter
pass p0 vertex=vs_counter fragment=ps_counter
