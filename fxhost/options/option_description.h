// One option of an fxhost command as its table row holds it. Each is defined once, by name, and
// the command's table, the code that reads it and whatever writes a command line for it (the
// preview page's "Copy command") use that definition.
#pragma once

namespace fxhost {

struct OptionDescription {
  const char* name;   // with its dashes, "--size"
  const char* value;  // the value as the help shows it, "WxH"
  const char* help;   // what it does, with its default; wrapped by the help printer
  bool required = false;
  bool repeatable = false;
  bool flag = false;  // takes no value; `value` is empty
  // Belongs to the plugin it follows: after a --then, to the plugin that --then names.
  bool ofPlugin = false;
};

}  // namespace fxhost
