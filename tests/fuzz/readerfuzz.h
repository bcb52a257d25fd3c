#pragma once

#include <cstddef>
#include <cstdint>

// One input for the reminder reader: the bytes of one reminder file. Aborts when the reader
// breaks one of its promises; libFuzzer and the replay test both call it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
