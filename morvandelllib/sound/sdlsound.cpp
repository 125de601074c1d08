/*
 * Plays sound effects by mixing them in software for an SDL audio device. Load reads a WAVE file
 * through ParseWave and DecodeWave and places the shared samples in an entry, whose voices each
 * keep their own position, gains and step. Calls from the main thread turn an index into an entry
 * and change its voices under CDeviceLock. SDL's audio thread enters through MixCallback, and Mix
 * adds up the playing voices in a float buffer before it writes 16-bit output. Fades advance only
 * when Update is called, with the time in seconds.
 */
#include "sound/sdlsound.h"

#include "core/exception.h"
#include "files/blob.h"
#include "files/discfile.h"
#include "log/logstream.h"
#include "platform/com.h"
#include "platform/systeminterface.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int MIN_ATTENUATION = -10000;
// Load grows m_IndexToEntry up to the index it is given, so this also bounds the size of that
// table.
constexpr int MAX_INDEX = 1 << 20;  // caller indices beyond this are refused

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of the
// address matters: 44 AC 00 00 gives 0xAC44, which is 44100. The caller must make sure that four
// bytes are there.
uint32_t ReadLe32(const uint8_t* bytes)
{
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int ReadLe16(const uint8_t* bytes)
{
	return static_cast<int>(bytes[0]) | (static_cast<int>(bytes[1]) << 8);
}

// A float product as the device's integer level: truncated, kept inside the int range.
int TruncateToInt(float value)
{
	// Only NaN differs from itself. It would pass through the clamp unchanged, and converting it
	// to int is undefined.
	if (!(value == value))
		return 0;
	// A float holds this limit exactly and it lies inside the int range; the largest int itself
	// would round up to 2147483648 as a float and overflow the cast.
	const float limit = 1.0e9f;
	return static_cast<int>(std::clamp(value, -limit, limit));
}

// Turns one sample of a format that DecodeWave has accepted into 16 bits. It does no checks of its
// own: float data must be 32 or 64 bits wide, and any integer width other than 8, 16 or 24 is read
// as 32.
int16_t ConvertSample(const uint8_t* sample, int formatTag, int bits)
{
	if (formatTag == 3)
	{
		double value;
		if (bits == 32)
		{
			float single;
			const uint32_t raw = ReadLe32(sample);
			// Copying the bits avoids reading the file bytes through a float pointer, which could
			// break the alignment and aliasing rules.
			std::memcpy(&single, &raw, sizeof single);
			value = single;
		}
		else
		{
			const uint64_t raw = static_cast<uint64_t>(ReadLe32(sample)) | (static_cast<uint64_t>(ReadLe32(sample + 4)) << 32);
			std::memcpy(&value, &raw, sizeof value);
		}
		if (!(value == value))
			return 0;
		// Values beyond full scale, infinities included, are clamped first, so the result always
		// fits: 0.5 gives 16383.5 and rounds to 16384, while 3.0 gives 32767.
		return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
	}
	switch (bits)
	{
	case 8:
		// WAVE stores 8-bit samples unsigned with silence at 128: 128 becomes 0, 0 becomes -32768
		// and 255 becomes 32512.
		return static_cast<int16_t>((static_cast<int>(sample[0]) - 128) * 256);
	case 16:
		return static_cast<int16_t>(static_cast<uint16_t>(ReadLe16(sample)));
	case 24:
		// The two high bytes of a little-endian sample are its 16-bit value, so the lowest byte is
		// skipped here and the lowest two for 32 bits.
		return static_cast<int16_t>(static_cast<uint16_t>(ReadLe16(sample + 1)));
	default:  // 32
		return static_cast<int16_t>(static_cast<uint16_t>(ReadLe16(sample + 2)));
	}
}
} // namespace

// Walks the chunks and takes the first "fmt " and the first "data", in whichever order they come.
// On success samples points into the file's own bytes, so these must outlive its use. The output
// arguments may be partly filled when the answer is false.
bool ParseWave(const uint8_t* file, size_t size, SWaveFormat& format, const uint8_t*& samples, size_t& sampleBytes)
{
	if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
		return false;
	// The RIFF length does not count the first 8 bytes: a length of 36 means an end at 44, or at
	// 40 if the file has only 40 bytes. The sum is made in 64 bits so that a huge length cannot
	// wrap round.
	const uint64_t end = std::min<uint64_t>(8 + static_cast<uint64_t>(ReadLe32(file + 4)), size);
	bool haveFormat = false;
	bool haveData = false;
	uint64_t offset = 12;
	// A whole chunk header must fit before the end; this also keeps end - payload below from going
	// under zero.
	while (offset + 8 <= end)
	{
		const uint8_t* chunk = file + offset;
		const uint64_t length = ReadLe32(chunk + 4);
		const uint64_t payload = offset + 8;
		const uint64_t present = std::min(length, end - payload);
		if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0)
		{
			// The fields up to the block size fill 14 bytes. The bit depth needs 16; without it, a
			// block of 4 bytes with 2 channels gives 4 * 8 / 2 = 16 bits.
			if (present < 14)
				return false;
			const uint8_t* fmt = file + payload;
			format.formatTag = ReadLe16(fmt);
			format.channels = ReadLe16(fmt + 2);
			format.samplesPerSecond = static_cast<int>(std::min<uint32_t>(ReadLe32(fmt + 4), 0x7FFFFFFF));
			format.blockAlign = ReadLe16(fmt + 12);
			if (present >= 16)
				format.bitsPerSample = ReadLe16(fmt + 14);
			else
				format.bitsPerSample = format.channels > 0 ? format.blockAlign * 8 / format.channels : 0;
			// The extensible form names its real format in the first bytes of its sub-format.
			if (format.formatTag == 0xFFFE && present >= 26)
				format.formatTag = ReadLe16(fmt + 24);
			haveFormat = true;
		}
		else if (!haveData && std::memcmp(chunk, "data", 4) == 0)
		{
			samples = file + payload;
			sampleBytes = static_cast<size_t>(present);
			haveData = true;
		}
		// Chunks start at even offsets, so an odd length is followed by one pad byte: 5 bytes of
		// payload advance by 6. The claimed length is used here, not the bytes present, so a chunk
		// cut short carries the offset past the end and finishes the loop.
		offset = payload + length + (length & 1);
	}
	return haveFormat && haveData;
}

std::shared_ptr<const SSampleData> DecodeWave(const SWaveFormat& format, const uint8_t* samples, size_t sampleBytes)
{
	const int bits = format.bitsPerSample;
	const bool integer = format.formatTag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
	const bool floating = format.formatTag == 3 && (bits == 32 || bits == 64);
	if (!integer && !floating)
		return nullptr;
	if (format.channels < 1 || format.samplesPerSecond < CSdlSound::MIN_FREQUENCY ||
	    format.samplesPerSecond > CSdlSound::MAX_FREQUENCY)
		return nullptr;
	const int bytesPerSample = bits / 8;
	// A frame must have room for all its channels, or ConvertSample would read beyond it. Larger
	// blocks are allowed and their extra bytes skipped. As the right side is at least 1, the
	// division below never divides by zero.
	if (format.blockAlign < format.channels * bytesPerSample)
		return nullptr;
	// Whole frames only: 10 bytes in blocks of 4 give 2 frames, and the last 2 bytes are dropped.
	const size_t frames = sampleBytes / static_cast<size_t>(format.blockAlign);
	// MixBuffer multiplies a frame number by up to two channels in int, which this limit keeps
	// from overflowing. It also relies on there being at least one frame.
	if (frames == 0 || frames > static_cast<size_t>(std::numeric_limits<int>::max() / 2))
		return nullptr;

	auto data = std::make_shared<SSampleData>();
	data->channels = std::min(format.channels, 2);
	data->frequency = format.samplesPerSecond;
	data->frameCount = static_cast<int>(frames);
	data->samples.resize(frames * static_cast<size_t>(data->channels));
	int16_t* out = data->samples.data();
	for (size_t frame = 0; frame < frames; ++frame)
	{
		const uint8_t* in = samples + frame * static_cast<size_t>(format.blockAlign);
		for (int channel = 0; channel < data->channels; ++channel)
			*out++ = ConvertSample(in + channel * bytesPerSample, format.formatTag, bits);
	}
	return data;
}

// Every 2000 steps divide the gain by ten: -2000 gives 0.1 and -4000 gives 0.01. The formula would
// still give 0.00001 at -10000, so that end is set to true silence. Positive values give 1, so
// nothing is amplified.
float AttenuationToGain(int attenuation)
{
	if (attenuation >= 0)
		return 1.0f;
	if (attenuation <= MIN_ATTENUATION)
		return 0.0f;
	return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

// Holds the device lock, so that the mixer never sees a voice half changed.
class CSdlSound::CDeviceLock
{
public:
	// Without a device there is no audio thread and the lock does nothing. SDL lets one thread
	// nest these locks, which PlayAt needs when it calls StopEntry while holding one.
	explicit CDeviceLock(const CSdlSound& sound) : m_Device(sound.m_Device)
	{
		if (m_Device)
			SDL_LockAudioDevice(m_Device);
	}
	~CDeviceLock()
	{
		if (m_Device)
			SDL_UnlockAudioDevice(m_Device);
	}
	// A copy would unlock the device a second time.
	CDeviceLock(const CDeviceLock&) = delete;
	CDeviceLock& operator=(const CDeviceLock&) = delete;

private:
	SDL_AudioDeviceID m_Device;
};

namespace
{
void SDLCALL MixCallback(void* userData, Uint8* stream, int length)
{
	// SDL gives the length in bytes, and a frame is two channels of two bytes: 4096 bytes are 1024
	// frames.
	static_cast<CSdlSound*>(userData)->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}
} // namespace

// The buffers and records get their full size of 512 * 64 here and never grow, so references to
// voices stay valid while the audio thread reads them. When the device cannot be opened, the
// constructor logs it and leaves m_Device at 0 instead of throwing.
CSdlSound::CSdlSound(const SSdlSoundOptions& options)
	: m_Buffers(static_cast<size_t>(MAX_ENTRIES * MAX_VOICES)),
	  m_Records(static_cast<size_t>(MAX_ENTRIES * MAX_VOICES)),
	  m_FileNames(MAX_ENTRIES, CString("empty"))
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Init DirectSound";
	EnsureComInitialized();

	const int bufferFrames = std::clamp(options.bufferFrames, 64, 8192);
	m_MixBuffer.assign(static_cast<size_t>(bufferFrames) * 2, 0.0f);

	int result = SDL_InitSubSystem(SDL_INIT_AUDIO);
	if (result == 0)
	{
		SDL_AudioSpec wanted{};
		wanted.freq = std::clamp(options.frequency, 8000, 192000);
		wanted.format = AUDIO_S16SYS;
		wanted.channels = 2;
		wanted.samples = static_cast<Uint16>(bufferFrames);
		wanted.callback = MixCallback;
		wanted.userdata = this;
		SDL_AudioSpec obtained{};
		// The last argument allows no changes to the format, so SDL converts if the hardware
		// differs, and the callback can count on 16-bit stereo.
		m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
		if (m_Device == 0)
		{
			result = -1;
			// The destructor leaves the subsystem only when there is a device, so a failed open
			// has to give it back here.
			SDL_QuitSubSystem(SDL_INIT_AUDIO);
		}
		else
		{
			m_DeviceFrequency = obtained.freq;
		}
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Sound initialised with result " << result;
	if (result != 0)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Failed to initialise sound " << SDL_GetError();
	}
	else if (!options.startPaused)
	{
		// SDL opens a device paused, so the callback first runs here, after the mix buffer and the
		// device frequency are set.
		SDL_PauseAudioDevice(m_Device, 0);
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Sound Init Done";
}

CSdlSound::~CSdlSound()
{
	m_Fading.RemoveAll();
	if (m_Device)
	{
		// Closing the device ends the callbacks. It has to happen before the members are
		// destroyed, since the audio thread reads the voices and the mix buffer.
		SDL_CloseAudioDevice(m_Device);
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		m_Device = 0;
	}
}

void CSdlSound::PauseDevice(bool paused)
{
	if (m_Device)
		SDL_PauseAudioDevice(m_Device, paused ? 1 : 0);
}

// Answers -1 for an index outside the table, one that was never loaded, or one whose last load
// failed. HasBuffer refuses -1, so callers test the entry with it before touching a voice.
int CSdlSound::GetEntry(int index) const
{
	if (index < 0 || static_cast<size_t>(index) >= m_IndexToEntry.size())
		return -1;
	return m_IndexToEntry[static_cast<size_t>(index)];
}

// Buffer operations --------------------------------------------------------------------

void CSdlSound::UpdateGains(SBuffer& buffer)
{
	const float gain = AttenuationToGain(buffer.attenuation);
	buffer.leftGain = gain * (buffer.pan > 0 ? AttenuationToGain(-buffer.pan) : 1.0f);
	buffer.rightGain = gain * (buffer.pan < 0 ? AttenuationToGain(buffer.pan) : 1.0f);
}

// A value out of range is refused, not clamped, and the buffer keeps its former volume.
bool CSdlSound::SetBufferVolume(SBuffer& buffer, int attenuation)
{
	if (!buffer.data || attenuation < MIN_ATTENUATION || attenuation > 0)
		return false;
	buffer.attenuation = attenuation;
	UpdateGains(buffer);
	return true;
}

void CSdlSound::SetBufferPan(SBuffer& buffer, int pan)
{
	buffer.pan = pan;
	UpdateGains(buffer);
}

void CSdlSound::SetBufferFrequency(SBuffer& buffer, int hertz)
{
	buffer.frequency = hertz;
	// A 22050 Hz sound on a 44100 Hz device moves 0.5 source frames per output frame. A step of 1
	// stands in when the device frequency is unknown, which avoids dividing by zero.
	buffer.step = m_DeviceFrequency > 0 ? static_cast<double>(hertz) / m_DeviceFrequency : 1.0;
}

// A copy that shares the sample data and starts with the source's settings, stopped.
void CSdlSound::Duplicate(const SBuffer& source, SBuffer& target)
{
	// The reset also clears the position and the playing flag. It comes before the copying, so
	// source and target must be different buffers.
	target = SBuffer();
	target.data = source.data;
	target.attenuation = source.attenuation;
	target.pan = source.pan;
	UpdateGains(target);
	SetBufferFrequency(target, source.frequency);
}

std::shared_ptr<const SSampleData> CSdlSound::LoadFile(const CString& file)
{
	if (!GetSystemInterface()->FileExists(file))
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Couldn't load file: " << file;
		return nullptr;
	}
	CBlob content;
	try
	{
		CDiscFile disc(file, CFile::MODE_BINARY, false);
		if (!disc.ReadAll(content))
			return nullptr;
	}
	catch (const CException&)
	{
		return nullptr;
	}
	SWaveFormat format;
	const uint8_t* samples = nullptr;
	size_t sampleBytes = 0;
	if (!ParseWave(content.GetData(), content.GetSize(), format, samples, sampleBytes))
		return nullptr;
	// The samples still point into content, so they must be decoded before this function returns.
	return DecodeWave(format, samples, sampleBytes);
}

// Loading --------------------------------------------------------------------------------

bool CSdlSound::Load(int index, const CString& file, bool severalVoices)
{
	if (index < 0 || index >= MAX_INDEX)
		return false;
	if (static_cast<size_t>(index) >= m_IndexToEntry.size())
		m_IndexToEntry.resize(static_cast<size_t>(index) + 1, -1);
	// Until it succeeds, the index leads to no sound at all.
	m_IndexToEntry[static_cast<size_t>(index)] = -1;
	// Each successful load takes a new entry, and Release does not lower the count, so one object
	// can make at most 512 successful loads.
	if (m_EntryCount >= MAX_ENTRIES)
		return false;

	const int entry = m_EntryCount;
	int match = -1;
	// Looks for an entry with the same file name so that its samples can be shared without reading
	// the file again. A released entry keeps its name but has no buffer, so HasBuffer rules it
	// out.
	for (int other = 0; other < MAX_ENTRIES && match < 0; ++other)
		if (m_FileNames[static_cast<size_t>(other)] == file && HasBuffer(other))
			match = other;
	m_FileNames[static_cast<size_t>(entry)] = file;

	std::shared_ptr<const SSampleData> data;
	if (match < 0)
	{
		// The file is read and decoded before the device lock is taken, so that the audio thread
		// does not wait for the disk.
		data = LoadFile(file);
		if (!data)
			return false;
		if (!m_Device)
		{
			m_NoDeviceFailure = true;
			return false;
		}
	}

	CDeviceLock lock(*this);
	SBuffer& first = GetBuffer(entry, 0);
	if (match >= 0)
	{
		// The new entry starts with the volume, pan and frequency that the matching sound has now,
		// not with those of a fresh load.
		Duplicate(GetBuffer(match, 0), first);
	}
	else
	{
		first = SBuffer();
		first.data = data;
		UpdateGains(first);
		SetBufferFrequency(first, data->frequency);
	}
	GetRecord(entry, 0).state = STATE_STOPPED;
	GetRecord(entry, 0).loop = false;
	if (severalVoices)
	{
		// Either all 64 voices get data or only voice 0 does; HasVoices relies on this when it
		// looks at voice 1 alone.
		for (int voice = 1; voice < MAX_VOICES; ++voice)
		{
			Duplicate(first, GetBuffer(entry, voice));
			GetRecord(entry, voice).state = STATE_STOPPED;
			GetRecord(entry, voice).loop = false;
		}
	}
	m_IndexToEntry[static_cast<size_t>(index)] = entry;
	// The mixer visits only entries below this count, so it rises last and under the lock, when
	// the voices are complete.
	++m_EntryCount;
	return true;
}

void CSdlSound::Release(int index)
{
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	CDeviceLock lock(*this);
	// The count must be taken before the loop, because clearing voice 1 makes GetVoiceCount answer
	// 1. The index still leads to this entry afterwards, but HasBuffer then turns every operation
	// away.
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		GetBuffer(entry, voice) = SBuffer();
	RemoveFromFading(entry);
}

// Playing --------------------------------------------------------------------------------

void CSdlSound::PlayAt(int index, int loop, int level, int)
{
	if (!m_Enabled || index < 0)
		return;
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	CDeviceLock lock(*this);
	// A new play ends a fade in progress: all voices stop, so the play begins on voice 0.
	if (GetRecord(entry, 0).state == STATE_FADING)
		StopEntry(entry);

	// The first idle voice is taken. If all 64 are busy, or the sound has only one voice, voice 0
	// starts again from the beginning.
	int voice = 0;
	if (HasVoices(entry))
	{
		for (int candidate = 0; candidate < MAX_VOICES; ++candidate)
		{
			const SBuffer& buffer = GetBuffer(entry, candidate);
			if (buffer.data && !buffer.playing)
			{
				voice = candidate;
				break;
			}
		}
	}
	SBuffer& buffer = GetBuffer(entry, voice);
	SVoiceRecord& record = GetRecord(entry, voice);
	// With the initial factor of 100, level 100 gives 0 (full) and level 80 gives -2000, a gain of
	// 0.1. A result outside -10000..0 is refused and logged, and the sound then plays at the
	// volume the voice had before.
	const int attenuation = TruncateToInt(record.levelFactor * static_cast<float>(level)) - 10000;
	if (!SetBufferVolume(buffer, attenuation))
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "Failed to set volume for sound " << entry;
	buffer.position = 0.0;
	// Only the value 1 loops; any other plays the sound once.
	buffer.looping = loop == 1;
	buffer.playing = true;
	record.loop = loop == 1;
	record.state = STATE_PLAYING;
	RemoveFromFading(entry);
}

// Silences all voices and drops the entry's fade, but leaves the positions and the record states
// as they are; PlayAt sets both anew.
void CSdlSound::StopEntry(int entry)
{
	if (!HasBuffer(entry))
		return;
	CDeviceLock lock(*this);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		GetBuffer(entry, voice).playing = false;
	RemoveFromFading(entry);
}

void CSdlSound::Stop(int index)
{
	StopEntry(GetEntry(index));
}

// Removes every mention of the entry; while Update walks the list they are only marked.
void CSdlSound::RemoveFromFading(int entry)
{
	while (m_Fading.Remove(entry))
	{
	}
}

// Only marks the sound; the volume falls in later calls of Update. No device lock is needed, since
// the mixer reads neither the fading list nor the records.
void CSdlSound::FadeOut(int index)
{
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	// One mention is enough: a second one would fade the sound twice as fast, and
	// survive a Stop to fade its next play.
	if (!m_Fading.Contains(entry))
		m_Fading.AddTail(entry);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		GetRecord(entry, voice).state = STATE_FADING;
}

void CSdlSound::Pause(int index)
{
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	CDeviceLock lock(*this);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
	{
		SBuffer& buffer = GetBuffer(entry, voice);
		if (!buffer.data)
			continue;
		if (buffer.playing)
		{
			// The position stays, so Resume goes on from the same place. Voices that were idle are
			// marked stopped below, so that Resume does not wake them.
			buffer.playing = false;
			GetRecord(entry, voice).state = STATE_PAUSED;
		}
		else
		{
			GetRecord(entry, voice).state = STATE_STOPPED;
		}
	}
	RemoveFromFading(entry);
}

void CSdlSound::Resume(int index)
{
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	CDeviceLock lock(*this);
	if (HasVoices(entry))
	{
		for (int voice = 0; voice < MAX_VOICES; ++voice)
		{
			SBuffer& buffer = GetBuffer(entry, voice);
			const SVoiceRecord& record = GetRecord(entry, voice);
			if (buffer.data && record.state == STATE_PAUSED)
			{
				buffer.looping = record.loop;
				buffer.playing = true;
			}
		}
		return;
	}
	SBuffer& buffer = GetBuffer(entry, 0);
	const SVoiceRecord& record = GetRecord(entry, 0);
	buffer.looping = record.loop && record.state == STATE_PAUSED;
	buffer.playing = true;
}

// Settings ---------------------------------------------------------------------------------

void CSdlSound::SetFrequency(int index, int hertz)
{
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	hertz = std::clamp(hertz, MIN_FREQUENCY, MAX_FREQUENCY);
	CDeviceLock lock(*this);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		if (GetBuffer(entry, voice).data)
			SetBufferFrequency(GetBuffer(entry, voice), hertz);
}

void CSdlSound::SetPan(int index, int pan)
{
	const int entry = GetEntry(index);
	if (!HasBuffer(entry))
		return;
	pan = std::clamp(pan, -MAX_PAN, MAX_PAN);
	CDeviceLock lock(*this);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		if (GetBuffer(entry, voice).data)
			SetBufferPan(GetBuffer(entry, voice), pan);
}

// Changes only entries that are playing, as PlayAt works out a fresh volume for each start. Level
// 0 becomes attenuation -10000, which is silence. All voices get the same level, whatever they
// started with.
void CSdlSound::SetPlayingVolumeEntry(int entry, int level)
{
	if (entry < 0 || !IsEntryPlaying(entry))
		return;
	level = std::clamp(level, 0, FULL_SOUND_LEVEL);
	CDeviceLock lock(*this);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		SetBufferVolume(GetBuffer(entry, voice), level - 10000);
}

void CSdlSound::SetPlayingVolume(int index, int level)
{
	SetPlayingVolumeEntry(GetEntry(index), level);
}

void CSdlSound::SetSoundVolumeEntry(float factor, int entry)
{
	if (!HasBuffer(entry))
		return;
	if (!HasVoices(entry))
	{
		// Only stored here: PlayAt multiplies it into the level of the next play.
		GetRecord(entry, 0).levelFactor = factor;
		return;
	}
	for (int voice = 0; voice < MAX_VOICES; ++voice)
		GetRecord(entry, voice).levelFactor = factor;
	CDeviceLock lock(*this);
	SBuffer& first = GetBuffer(entry, 0);
	SetBufferVolume(first, TruncateToInt(static_cast<float>(first.attenuation) * factor));
}

void CSdlSound::SetSoundVolume(float factor, int index)
{
	SetSoundVolumeEntry(factor, GetEntry(index));
}

void CSdlSound::SetMasterVolume(float volume)
{
	// The lower bound keeps a negative volume away from the square root. Volume 0.25 has the root
	// 0.5, which is 50 percent and becomes level 5000.
	const float root = std::sqrt(std::clamp(volume, 0.0f, 1.0e6f));
	SetMasterVolumePercent(TruncateToInt(root * 100.0f));
}

// Every entry takes the level, the first one included.
void CSdlSound::SetMasterVolumePercent(int volume)
{
	// The product is made in 64 bits and then cut to the int range, so an extreme percentage
	// cannot overflow. SetPlayingVolumeEntry clamps it again to the valid levels.
	const int64_t level = static_cast<int64_t>(volume) * 100;
	m_Volume = static_cast<int>(std::clamp<int64_t>(level, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
	for (int entry = m_EntryCount - 1; entry >= 0; --entry)
		SetPlayingVolumeEntry(entry, m_Volume);
}

void CSdlSound::SetEffectsVolume(float volume)
{
	// The factor reaches its limit at half volume: 0.3 gives 0.6, and 0.5 or more gives 1. Sounds
	// that are playing are left out.
	const float factor = std::min(2.0f * volume, 1.0f);
	for (int entry = 0; entry < m_EntryCount; ++entry)
		if (!IsEntryPlaying(entry))
			SetSoundVolumeEntry(factor, entry);
}

// Disabling stops every entry, the first one included.
void CSdlSound::SetEnabled(bool enabled)
{
	// Enabling only lets PlayAt work again; it does not restart the sounds that disabling stopped.
	m_Enabled = enabled;
	if (enabled)
		return;
	for (int entry = m_EntryCount - 1; entry >= 0; --entry)
		StopEntry(entry);
}

// Questions ----------------------------------------------------------------------------------

bool CSdlSound::IsEntryPlaying(int entry)
{
	if (!HasBuffer(entry))
		return false;
	// The audio thread clears the playing flag when a sound runs out, so even reading it takes the
	// lock.
	CDeviceLock lock(*this);
	const int voices = GetVoiceCount(entry);
	for (int voice = 0; voice < voices; ++voice)
		if (GetBuffer(entry, voice).playing)
			return true;
	return false;
}

bool CSdlSound::IsPlaying(int index)
{
	return IsEntryPlaying(GetEntry(index));
}

// Answers from the mark that FadeOut sets in voice 0's record, not from the fading list.
bool CSdlSound::IsFading(int index)
{
	const int entry = GetEntry(index);
	return entry >= 0 && GetRecord(entry, 0).state == STATE_FADING;
}

int CSdlSound::GetAttenuation(int index)
{
	const int entry = GetEntry(index);
	return HasBuffer(entry) ? GetBuffer(entry, 0).attenuation : 0;
}

int CSdlSound::GetFrequency(int index)
{
	const int entry = GetEntry(index);
	return HasBuffer(entry) ? GetBuffer(entry, 0).frequency : 0;
}

int CSdlSound::GetPan(int index)
{
	const int entry = GetEntry(index);
	return HasBuffer(entry) ? GetBuffer(entry, 0).pan : 0;
}

// Fading ---------------------------------------------------------------------------------------

void CSdlSound::Update(float now)
{
	const float elapsed = now - m_LastUpdate;
	// Stored on every call, even when nothing fades, so a later fade is not charged for the time
	// before it.
	m_LastUpdate = now;
	// After 0.75 seconds the drop is 2500, so a sound at -1000 goes to -3500; a full fade from 0
	// takes three seconds.
	const int64_t drop = TruncateToInt(elapsed * 10000.0f / 3.0f);
	// StopEntry removes entries from this list during the walk. While it is locked they are only
	// marked, so GetNext stays valid, and the purge at the end deletes them.
	m_Fading.Lock();
	for (CList<int>::CNode* node = m_Fading.GetHead(); node; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		const int entry = node->GetData();
		// Voice 0 speaks for the whole entry, and its new level is then given to every voice.
		const int64_t level = static_cast<int64_t>(GetBuffer(entry, 0).attenuation) + 10000 - drop;
		if (level > 0)
			SetPlayingVolumeEntry(entry, static_cast<int>(std::min<int64_t>(level, FULL_SOUND_LEVEL)));
		else
			StopEntry(entry);
	}
	m_Fading.UnlockAndPurge();
}

// Mixing -----------------------------------------------------------------------------------------

void CSdlSound::MixBuffer(SBuffer& buffer, int frames)
{
	const SSampleData& data = *buffer.data;
	const int16_t* samples = data.samples.data();
	const int count = data.frameCount;
	const int channels = data.channels;
	// For mono this is 0, so both sides read the same sample; for stereo it picks the second of
	// the pair.
	const int right = channels - 1;
	constexpr float scale = 1.0f / 32768.0f;
	const float leftGain = buffer.leftGain * scale;
	const float rightGain = buffer.rightGain * scale;
	float* out = m_MixBuffer.data();
	double position = buffer.position;
	for (int frame = 0; frame < frames; ++frame)
	{
		if (position >= count)
		{
			if (!buffer.looping)
			{
				buffer.playing = false;
				position = 0.0;
				break;
			}
			// Keeps the fraction, so the loop stays in time: 1000.5 in a sound of 1000 frames
			// becomes 0.5. It also copes with a step longer than the whole sound.
			position = std::fmod(position, static_cast<double>(count));
		}
		const int first = static_cast<int>(position);
		const float fraction = static_cast<float>(position - first);
		int second = first + 1;
		// After the last frame a looping sound blends into its first one, while a single play
		// repeats the last, so nothing is read past the end.
		if (second >= count)
			second = buffer.looping ? 0 : first;
		const int16_t* a = samples + first * channels;
		const int16_t* b = samples + second * channels;
		// At position 2.25 with samples 100 and 200 in frames 2 and 3, this gives 100 + 100 * 0.25
		// = 125.
		const float left = a[0] + (b[0] - a[0]) * fraction;
		const float rightValue = a[right] + (b[right] - a[right]) * fraction;
		out[frame * 2] += left * leftGain;
		out[frame * 2 + 1] += rightValue * rightGain;
		position += buffer.step;
	}
	buffer.position = position;
}

void CSdlSound::Mix(int16_t* output, int frames)
{
	// The mix buffer never grows on the audio thread, so longer requests are split: with 1024
	// frames of room, 2500 are mixed as 1024, 1024 and 452. Voices carry their positions from one
	// chunk to the next.
	const int chunkFrames = static_cast<int>(m_MixBuffer.size() / 2);
	while (frames > 0)
	{
		const int chunk = std::min(frames, chunkFrames);
		std::fill(m_MixBuffer.begin(), m_MixBuffer.begin() + chunk * 2, 0.0f);
		for (int entry = 0; entry < m_EntryCount; ++entry)
		{
			if (!GetBuffer(entry, 0).data)
				continue;
			const int voices = GetVoiceCount(entry);
			for (int voice = 0; voice < voices; ++voice)
			{
				SBuffer& buffer = GetBuffer(entry, voice);
				if (buffer.playing && buffer.data)
					MixBuffer(buffer, chunk);
			}
		}
		for (int i = 0; i < chunk * 2; ++i)
		{
			// Voices are summed without a limit and cut only here: two at 0.75 add up to 1.5, or
			// 49152, which becomes 32767 instead of wrapping to a negative sample.
			const float value = std::clamp(m_MixBuffer[static_cast<size_t>(i)] * 32768.0f, -32768.0f, 32767.0f);
			output[i] = static_cast<int16_t>(std::lrint(value));
		}
		output += chunk * 2;
		frames -= chunk;
	}
}

// Factories ------------------------------------------------------------------------------------

CSound* CreateSdlSoundOrSilent()
{
	auto* sound = new CSdlSound;
	// The constructor reports no failure to its caller, so the device is checked here before the
	// object is handed out.
	if (sound->HasDevice())
		return sound;
	delete sound;
	return new CNullSound;
}

CSound* CreateSoundForSettings(float masterVolume)
{
	// Only a negative volume means off; at 0 the device is still opened. The volume itself is not
	// applied here.
	if (masterVolume < 0.0f)
		return new CNullSound;
	return CreateSdlSoundOrSilent();
}
