#pragma once
// CSdlSound: the sound-effect player of this platform, an SDL2 audio device with a
// mixer of our own. Uncompressed RIFF WAVE files are decoded into memory once; each
// loaded sound is an entry of up to 64 voices, so that a sound can overlap itself.
// Levels are attenuations in hundredths of a decibel (0 full, -10000 silent), played
// at a gain of 10^(attenuation / 2000); pan attenuates one side the same way; a voice
// plays at its own frequency by linear resampling to the device rate.
//
// Callers address sounds by their definition index (GetSoundIndex); every operation
// maps it to the entry its load made, and an index whose load failed maps to nothing,
// so it never plays or stops another sound.
//
// The audio device runs the mixer on its own thread. Every change the main thread makes
// to a voice takes the device lock; the mixer allocates nothing.

#include "core/list.h"
#include "sound/sound.h"

#include <cstdint>
#include <memory>
#include <vector>

// The format of the sound data in a WAVE file, as its "fmt " chunk gives it.
struct SWaveFormat
{
	int formatTag = 0;      // 1 integer PCM, 3 IEEE float, 0xFFFE extensible
	int channels = 0;
	int samplesPerSecond = 0;
	int blockAlign = 0;     // bytes per frame
	int bitsPerSample = 0;  // taken from the block size when the chunk has no such field
};

// The parts of a RIFF WAVE file: its format and its sample bytes. Chunks are read up to
// the length the RIFF header gives, never beyond the file; a chunk that claims more
// bytes than the file holds is cut at the end of the file. False when the header is
// wrong, the "fmt " chunk is shorter than 14 bytes, or either chunk is missing.
bool ParseWave(const uint8_t* file, size_t size, SWaveFormat& format, const uint8_t*& samples, size_t& sampleBytes);

// Decoded sound data, shared by every voice that plays it: 16-bit frames of one or two
// interleaved channels.
struct SSampleData
{
	std::vector<int16_t> samples;
	int channels = 1;
	int frequency = 0;
	int frameCount = 0;
};

// Decodes PCM of 8, 16, 24 or 32 bits, or 32- or 64-bit float, to SSampleData; more
// than two channels keep the first two. Null for any other format or no whole frame.
std::shared_ptr<const SSampleData> DecodeWave(const SWaveFormat& format, const uint8_t* samples, size_t sampleBytes);

// Converts an attenuation in hundredths of a decibel to a linear gain.
float AttenuationToGain(int attenuation);

// Options of the audio device.
struct SSdlSoundOptions
{
	int frequency = 44100;   // output frames per second
	int bufferFrames = 1024; // frames per mixer call
	bool startPaused = false;// leave the device paused (the mixer is then only run by Mix)
};

class CSdlSound : public CSound
{
public:
	static constexpr int MAX_ENTRIES = 512;
	static constexpr int MAX_VOICES = 64;
	// Voice states.
	static constexpr int STATE_STOPPED = 0;
	static constexpr int STATE_PLAYING = 1;
	static constexpr int STATE_FADING = 2;
	static constexpr int STATE_PAUSED = 3;
	static constexpr int MIN_FREQUENCY = 100;
	static constexpr int MAX_FREQUENCY = 200000;
	static constexpr int MAX_PAN = 10000;

	// Opens the default audio output device. Without one the object stays silent:
	// every load fails and every operation finds no sound.
	explicit CSdlSound(const SSdlSoundOptions& options = SSdlSoundOptions());
	~CSdlSound() override;

	bool Load(int index, const CString& file, bool severalVoices) override;
	void Release(int index) override;
	void PlayAt(int index, int loop, int level, int unused) override;
	void Stop(int index) override;
	void FadeOut(int index) override;
	void Pause(int index) override;
	void Resume(int index) override;
	void SetFrequency(int index, int hertz) override;
	void SetPan(int index, int pan) override;
	void SetMasterVolume(float volume) override;
	void SetMasterVolumePercent(int volume) override;
	void SetPlayingVolume(int index, int level) override;
	void SetEffectsVolume(float volume) override;
	void SetSoundVolume(float factor, int index) override;
	bool IsPlaying(int index) override;
	bool IsFading(int index) override;
	void SetEnabled(bool enabled) override;
	// Fades the sounds in the fading list by 10000/3 hundredths of a decibel per second
	// since the last call; a sound that reaches silence stops.
	void Update(float now) override;

	bool HasDevice() const { return m_Device != 0; }
	int GetDeviceFrequency() const { return m_DeviceFrequency; }
	// Pauses or resumes the device's own calls of the mixer.
	void PauseDevice(bool paused);
	// Mixes frames of interleaved stereo 16-bit output. The device calls it on its
	// thread with its lock held; call it directly only while the device is paused.
	void Mix(int16_t* output, int frames);

	// What voice 0 of the sound is set to, as a buffer reports it; 0 without a sound.
	int GetAttenuation(int index);
	int GetFrequency(int index);
	int GetPan(int index);
	// The entry the index's load made, or -1.
	int GetEntry(int index) const;

private:
	// One voice's buffer: the data it plays and how.
	struct SBuffer
	{
		std::shared_ptr<const SSampleData> data;  // null: no buffer
		double position = 0.0;                     // in source frames
		double step = 1.0;                         // source frames per output frame
		float leftGain = 1.0f;
		float rightGain = 1.0f;
		int attenuation = 0;
		int pan = 0;
		int frequency = 0;
		bool playing = false;
		bool looping = false;
	};
	// What the player keeps for each voice.
	struct SVoiceRecord
	{
		int state = STATE_STOPPED;
		bool loop = false;
		float levelFactor = 100.0f;
	};
	class CDeviceLock;

	SBuffer& GetBuffer(int entry, int voice) { return m_Buffers[static_cast<size_t>(entry * MAX_VOICES + voice)]; }
	SVoiceRecord& GetRecord(int entry, int voice) { return m_Records[static_cast<size_t>(entry * MAX_VOICES + voice)]; }
	bool HasBuffer(int entry) { return entry >= 0 && entry < MAX_ENTRIES && GetBuffer(entry, 0).data != nullptr; }
	bool HasVoices(int entry) { return GetBuffer(entry, 1).data != nullptr; }
	int GetVoiceCount(int entry) { return HasVoices(entry) ? MAX_VOICES : 1; }

	// Buffer operations, in the device's terms.
	bool SetBufferVolume(SBuffer& buffer, int attenuation);
	void SetBufferPan(SBuffer& buffer, int pan);
	void SetBufferFrequency(SBuffer& buffer, int hertz);
	void UpdateGains(SBuffer& buffer);
	void Duplicate(const SBuffer& source, SBuffer& target);
	std::shared_ptr<const SSampleData> LoadFile(const CString& file);

	// The operations on an entry.
	void StopEntry(int entry);
	void SetPlayingVolumeEntry(int entry, int level);
	void SetSoundVolumeEntry(float factor, int entry);
	bool IsEntryPlaying(int entry);
	void RemoveFromFading(int entry);

	void MixBuffer(SBuffer& buffer, int frames);

	uint32_t m_Device = 0;
	int m_DeviceFrequency = 0;
	bool m_NoDeviceFailure = false;  // a load failed for want of a device
	int m_EntryCount = 0;
	std::vector<SBuffer> m_Buffers;
	std::vector<SVoiceRecord> m_Records;
	std::vector<CString> m_FileNames;
	std::vector<int> m_IndexToEntry;
	CList<int> m_Fading;
	float m_LastUpdate = 0.0f;
	std::vector<float> m_MixBuffer;  // stereo float frames, sized once
};

// The sound object for the settings: the silent CNullSound when the master volume is
// negative (sound switched off) or no audio device can be opened, else a CSdlSound.
CSound* CreateSoundForSettings(float masterVolume);
// A CSdlSound on the default device, or a CNullSound when there is none.
CSound* CreateSdlSoundOrSilent();
