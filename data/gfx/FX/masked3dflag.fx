#effect 1
// The masked flags standing on the map: the quad's corners (its shape only) stand
// upright at "CameraPosition" (the flag's place on the map); the country's cell of the
// flag atlas ("FlagOffset": columns, rows and the cell's top-left u and v) is cut to the
// mask's alpha and set in one frame of the frame picture ("FrameOffset": a frame's share
// of its width and the frame's start).
#parameters
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 CameraPosition = vec4(0.0, 0.0, 0.0, 1.0);
uniform vec4 FlagOffset = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 FrameOffset = vec4(1.0, 0.0, 0.0, 0.0);
uniform sampler2D FlagTexture;
uniform sampler2D FrameTexture;
uniform sampler2D MaskTexture;
#sampler FlagTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler FrameTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#sampler MaskTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
#vertex vs_main
layout(location = 0) in vec2 inPos;
layout(location = 6) in vec2 inUv;
out vec2 uv;
void main()
{
	uv = inUv;
	vec3 place = CameraPosition.xyz + vec3(inPos.x, inPos.y, 0.0);
	gl_Position = dx_clip(WorldViewProjectionMatrix * vec4(place, 1.0));
}
#fragment ps_main
in vec2 uv;
out vec4 fragColor;
void main()
{
	vec4 flag = texture(FlagTexture, FlagOffset.zw + uv / max(FlagOffset.xy, vec2(1.0)));
	float mask = texture(MaskTexture, uv).a;
	vec4 frame = texture(FrameTexture, vec2(FrameOffset.y + uv.x * FrameOffset.x, uv.y));
	vec3 colour = mix(flag.rgb, frame.rgb, frame.a);
	fragColor = vec4(colour, max(mask, frame.a));
}
#technique Masked3dFlag
pass p0 vertex=vs_main fragment=ps_main AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha CullMode=None
