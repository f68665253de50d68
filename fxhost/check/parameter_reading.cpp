/*
 * Turns a plugin's answers about its parameters into plain records. ReadParams takes the count and
 * calls ReadParam for each index it may read, which gathers name, type, default, range, options
 * and group. Nothing is judged here: a null text, a failure value or an overrun is stored as it
 * came, for the rules to weigh.
 */
#include "fxhost/check/parameter_reading.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fxhost {
namespace {

// The host's buffer for a group: zeros the plugin may fill, then guard bytes it must not touch.
// A small capacity tempts a plugin that writes its whole text, or a terminator, regardless.
constexpr FFUInt32 kSmallGroupCapacity = 4;
constexpr FFUInt32 kGroupCapacity = 4096;
constexpr size_t kGuardBytes = 16;
// Not zero, so that even a lone terminator written past the capacity changes a guard byte.
constexpr char kGuard = '\x5A';

struct GroupRead {
  FFUInt32 answer = FF_FAIL;
  std::string text;
  bool overran = false;
};

// With capacity 4 the buffer has 20 bytes, the last 16 of them guards. A plugin that copies "Blur"
// with its terminator puts a zero in byte 4, and overran becomes true.
GroupRead ReadGroup(const PluginLibrary& plugin, FFUInt32 index, FFUInt32 capacity) {
  std::vector<char> buffer(capacity + kGuardBytes, '\0');
  std::fill(buffer.begin() + capacity, buffer.end(), kGuard);
  TextBufferArg argument{};
  argument.parameterNumber = index;
  argument.address = buffer.data();
  argument.maxToWrite = capacity;
  GroupRead read;
  read.answer = MixedToUInt(plugin.Call(FF_GET_PARAMETER_GROUP, MixedFromPointer(&argument)));
  read.overran =
      std::any_of(buffer.begin() + capacity, buffer.end(), [](char byte) { return byte != kGuard; });
  // A text that fills the capacity has no terminator, so the search for one stops there.
  read.text.assign(buffer.data(), strnlen(buffer.data(), capacity));
  return read;
}

void ReadOptions(const PluginLibrary& plugin, ParamSeen* param) {
  param->optionCount = plugin.ElementCount(param->index);
  if (param->optionCount == FF_FAIL) return;
  const FFUInt32 read = std::min(param->optionCount, kMostOptions);
  for (FFUInt32 element = 0; element < read; ++element) {
    param->optionNames.push_back(TextAt(plugin.ElementName(param->index, element)));
    param->optionValues.push_back(plugin.ElementValue(param->index, element));
  }
}

ParamSeen ReadParam(const PluginLibrary& plugin, FFUInt32 index) {
  ParamSeen param;
  param.index = index;
  param.name = TextAt(plugin.ParamName(index));
  // The type decides whether the default is read as a text or as a number, so it is asked first.
  param.type = plugin.ParamType(index);
  if (IsTextType(param.type)) {
    param.defaultText = TextAt(plugin.ParamDefaultText(index));
  } else {
    param.defaultValue = plugin.ParamDefault(index);
  }
  const RangeArg range = plugin.ParamRange(index);
  param.minimum = range.min;
  param.maximum = range.max;
  if (param.type == FF_TYPE_OPTION) ReadOptions(plugin, &param);
  const GroupRead small = ReadGroup(plugin, index, kSmallGroupCapacity);
  const GroupRead whole = ReadGroup(plugin, index, kGroupCapacity);
  // A failure with the small buffer wins. The text comes from the large one, as the small one
  // holds 4 bytes at most.
  param.groupAnswer = small.answer != FF_SUCCESS ? small.answer : whole.answer;
  param.group = whole.text;
  param.groupOverran = small.overran || whole.overran;
  return param;
}

}  // namespace

std::optional<std::string> TextAt(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text, strnlen(text, kMostTextBytes));
}

ParamsSeen ReadParams(const PluginLibrary& plugin) {
  ParamsSeen seen;
  seen.count = plugin.ParamCount();
  if (seen.count == FF_FAIL) return seen;
  const FFUInt32 read = std::min(seen.count, kMostParams);
  for (FFUInt32 index = 0; index < read; ++index) seen.params.push_back(ReadParam(plugin, index));
  return seen;
}

}  // namespace fxhost
