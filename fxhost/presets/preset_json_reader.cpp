#include "fxhost/presets/preset_json_reader.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <vector>

#include "fxhost/text/number_text.h"

namespace fxhost {
namespace {

// The library's id for a number beyond a double.
constexpr int kNumberOverflow = 406;

// The text as the parser reads it, a character at a time, noting how far it has read so that
// the events below can name their line.
class ReadingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ReadingIterator(const char* at, const char** reached) : at_(at), reached_(reached) {}

  reference operator*() const { return *at_; }
  ReadingIterator& operator++() {
    *reached_ = ++at_;
    return *this;
  }
  ReadingIterator operator++(int) {
    ReadingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const ReadingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const ReadingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** reached_;
};

// An object or a list being read: the value that holds it, an object's keys so far with their
// lines, and the key whose value is being read.
struct Level {
  PresetJson* value;
  std::map<std::string, size_t> keyLines;
  std::string key;
};

// Builds the value from the library's events, with the limits checked on the way, in time linear
// in the text: lines are counted on from where the last count stopped, and a key is appended to its
// object without the search for an earlier one that the library's own builder makes (the reader
// refuses a key given twice itself).
class LimitedReader {
 public:
  LimitedReader(const std::string& text, PresetJson* root)
      : text_(text), reached_(text.data()), counted_(text.data()), root_(root) {}

  ReadingIterator Begin() { return {text_.data(), &reached_}; }
  ReadingIterator End() { return {text_.data() + text_.size(), &reached_}; }
  const std::string& Message() const { return message_; }

  // The library's event interface, by its names.
  bool null() { return Place(nullptr) != nullptr; }
  bool boolean(bool value) { return Place(value) != nullptr; }
  bool number_integer(PresetJson::number_integer_t value) { return Place(value) != nullptr; }
  bool number_unsigned(PresetJson::number_unsigned_t value) { return Place(value) != nullptr; }
  bool number_float(PresetJson::number_float_t value, const std::string& /*text*/) {
    return Place(value) != nullptr;
  }
  bool string(std::string& value) { return Place(std::move(value)) != nullptr; }
  bool binary(PresetJson::binary_t& value) { return Place(std::move(value)) != nullptr; }
  bool start_object(std::size_t /*size*/) { return Enter(PresetJson::object()); }
  bool end_object() {
    levels_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*size*/) { return Enter(PresetJson::array()); }
  bool end_array() {
    levels_.pop_back();
    return true;
  }
  bool key(std::string& name) {
    const size_t line = Line(reached_);
    Level& level = levels_.back();
    const auto [first, added] = level.keyLines.emplace(name, line);
    if (!added) {
      message_ = "line " + std::to_string(line) + ": key '" + name + "' is given twice (first on line " +
                 std::to_string(first->second) + "); give each key once";
      return false;
    }
    level.key = name;
    auto& members =
        static_cast<PresetJson::object_t::Container&>(level.value->get_ref<PresetJson::object_t&>());
    slot_ = &members.emplace_back(name, nullptr).second;
    return true;
  }
  bool parse_error(std::size_t position, const std::string& token, const PresetJson::exception& failure) {
    if (failure.id == kNumberOverflow) {
      message_ = Where(text_.data() + std::min(position, text_.size())) + ": " + token + " is " +
                 BeyondRangeText<double>();
      return false;
    }
    // "[json.exception.parse_error.101] parse error at line 2, column 15: ...": the part a
    // user reads.
    const std::string what = failure.what();
    const size_t start = what.find("] ");
    message_ = start == std::string::npos ? what : what.substr(start + 2);
    return false;
  }

 private:
  // The value put where the reading stands: the root, the next element of a list, or the value of
  // the key just read.
  PresetJson* Place(PresetJson value) {
    if (levels_.empty()) {
      *root_ = std::move(value);
      return root_;
    }
    PresetJson* holder = levels_.back().value;
    if (holder->is_array()) {
      holder->push_back(std::move(value));
      return &holder->back();
    }
    *slot_ = std::move(value);
    return slot_;
  }

  bool Enter(PresetJson container) {
    if (levels_.size() >= static_cast<size_t>(kMaxPresetDepth)) {
      message_ = Where(reached_) + ": lists and objects nest deeper than " + std::to_string(kMaxPresetDepth) +
                 " levels";
      return false;
    }
    PresetJson* placed = Place(std::move(container));
    levels_.push_back(Level{placed, {}, {}});
    return true;
  }

  // Lines up to `at`, counted on from the last count; a place before it (an error's) is counted
  // from the start.
  size_t Line(const char* at) {
    if (at < counted_) {
      counted_ = text_.data();
      lines_ = 1;
    }
    lines_ += static_cast<size_t>(std::count(counted_, at, '\n'));
    counted_ = at;
    return lines_;
  }

  // "line 3, key 'Blur Amount'": the line, and the innermost key whose value is being read.
  std::string Where(const char* at) {
    std::string where = "line " + std::to_string(Line(at));
    const auto keyed =
        std::find_if(levels_.rbegin(), levels_.rend(), [](const Level& l) { return !l.key.empty(); });
    return keyed == levels_.rend() ? where : where + ", key '" + keyed->key + "'";
  }

  const std::string& text_;
  const char* reached_;
  const char* counted_;
  size_t lines_ = 1;
  PresetJson* root_;
  PresetJson* slot_ = nullptr;
  std::vector<Level> levels_;
  std::string message_;
};

// UTF-16 (or UTF-32) by its byte-order mark, or by the zero bytes of its ASCII.
bool IsWideText(const std::string& text) {
  const bool marked = text.size() >= 2 &&
                      ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
  return marked || text.find('\0') != std::string::npos;
}

}  // namespace

bool ReadPresetJson(const std::string& text, PresetJson* root, std::string* message) {
  if (IsWideText(text)) {
    *message =
        "it is UTF-16 text (or holds zero bytes); fxhost reads presets in UTF-8, as fxhost preset "
        "writes them";
    return false;
  }
  PresetJson read;
  LimitedReader reader(text, &read);
  if (!PresetJson::sax_parse(reader.Begin(), reader.End(), &reader)) {
    *message = reader.Message().empty() ? "it is not JSON" : reader.Message();
    return false;
  }
  *root = std::move(read);
  return true;
}

}  // namespace fxhost
