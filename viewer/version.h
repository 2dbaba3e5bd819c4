#pragma once
// The program's version, as its file and product version: major.minor.release.build.

inline constexpr const char* WavoscanVersion = "1.0.0.0";
