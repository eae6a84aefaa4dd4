// The labels and small records the slide-show export adds to a stand-alone show. Texts are UTF-8
// here where the players' layout speaks of the ANSI code page, each followed by one null byte;
// a text ends at its first null character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using PackageBytes = std::vector<uint8_t>;

// A text label with its terminating null: "Global Properties" gives 18 bytes.
PackageBytes MakeTextLabel(std::wstring_view text);
// The label of the export's settings record, entry 0.
PackageBytes MakeGlobalPropertiesLabel();
// The label of the show's music: the music file's name with ".wma" appended.
PackageBytes MakeMusicLabel(std::wstring_view musicName);
// The label of an image's converted audio annotation: "<name>_<image>_<page>.wma".
PackageBytes MakeAnnotationLabel(std::wstring_view name, int imageIndex, int pageIndex);

// The label of an image entry, packed without gaps: transition number (4), transition name,
// display and transition durations in milliseconds (4 each), the second and the first template
// text and the caption; 16 bytes plus the four texts.
PackageBytes MakeSlideRecord(int32_t transitionNumber, std::wstring_view transitionName, int32_t displayMs,
                             int32_t transitionMs, std::wstring_view text2, std::wstring_view text1,
                             std::wstring_view caption);

// The 4-byte flags after each image ("Audio", "AudioData"): 1 or 0.
PackageBytes MakeAudioFlag(bool set);
