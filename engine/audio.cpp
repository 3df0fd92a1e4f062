/*
 * Records the sounds a source starts and hands them to the audio device; Play marks the source's
 * clip as waiting, and Update starts it once both its samples and a device are there.
 */
#include "engine/audio.h"

#include "engine/engine.h"

namespace eng {

void AudioSource::Play() {
  if (!clip) return;
  Engine& e = app();
  e.RecordSound(*clip, volume);
  playing_ = waiting_ = true;
  // Tried at once, so that a ready clip starts without waiting for the next frame.
  Update();
}

void AudioSource::Update() {
  if (!waiting_ || !clip || !clip->ready || !app().audio) return;
  waiting_ = false;
  app().audio->Play(object().id(), *clip, volume, loop);
}

void AudioSource::Stop() {
  Engine& e = app();
  if (e.audio) e.audio->Stop(object().id());
  playing_ = waiting_ = false;
}

void AudioSource::PlayOneShot(const ClipRef& c, float vol) {
  if (!c) return;
  Engine& e = app();
  e.RecordSound(*c, vol);
  if (e.audio) e.audio->Play(object().id(), *c, vol, false);
}

AudioSource::~AudioSource() {
  // Music ends with its scene; clips played once run out by themselves.
  if (playing_ && Engine::exists() && app().audio) app().audio->Stop(object().id());
}

}  // namespace eng
