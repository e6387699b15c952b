// SPDX-License-Identifier: GPL-3.0-or-later
// libspectrum's archive brings its reader of WAV tapes, which calls into audiofile. The editor
// never reads a tape (it refuses one by its kind first), so these stand in for audiofile: a run
// then loads neither it nor FLAC and Ogg behind it. A WAV file opens as none.
#include <cstdint>

extern "C" {

struct _AFfilehandle;
using AFfilehandle = _AFfilehandle*;

AFfilehandle afOpenFile(const char*, const char*, void*) {
  return nullptr;
}
int afCloseFile(AFfilehandle) {
  return -1;
}
int afReadFrames(AFfilehandle, int, void*, int) {
  return -1;
}
int afGetChannels(AFfilehandle, int) {
  return -1;
}
int afSetVirtualChannels(AFfilehandle, int, int) {
  return -1;
}
int afSetVirtualSampleFormat(AFfilehandle, int, int, int) {
  return -1;
}
double afGetRate(AFfilehandle, int) {
  return -1;
}
std::int64_t afGetFrameCount(AFfilehandle, int) {
  return -1;
}
}
