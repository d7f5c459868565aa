#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>

// Follows the host's transport from block to block, so that the modulation can follow the timeline
// position whenever playback starts or jumps (a locate, a loop, the start of a bounce) and two renders
// of the same passage come out identical. The engine takes the position at once while the echoes are
// silent and glides to it while they sound (Moteur::poserPosition), so a loop's wrap or a timeline that
// does not advance one block per block (varispeed) never steps the echoes. While the transport runs
// on, nothing is told: live playback sways exactly as before.
//
// Some hosts report the position only when the transport changes (LV2 sends a time position message
// on a start, a stop or a locate, and its play head is empty in the blocks between): a block without
// position information continues the last known one.
//
// Audio thread only; no allocation, no lock.
class SuiviTransport
{
  public:
    // Called once per block of `echantillons` samples with what the play head reports. Returns the
    // timeline sample of the block's start when the modulation must restart from there (playback has
    // just started, or its position is not where the previous block ended), nothing otherwise.
    std::optional<std::int64_t> bloc(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                     int echantillons) noexcept;

    // Forgets the transport (after the engine's running state was cleared): the next playing block
    // restarts the modulation from its position.
    void oublier() noexcept { enMarche = false; }

  private:
    bool enMarche = false;    // the transport was running with a known position at the last block
    std::int64_t suivant = 0; // timeline sample where the next block starts if it runs on
};
