/*
 * Defines the rows of the options that the drawing commands share. --set and --preset carry
 * ofPlugin, the last boolean, which ties them to the plugin they follow; --then and --max-memory
 * do not.
 */
#include "fxhost/options/shared_options.h"

namespace fxhost {

// Repeatable, and the order matters: of two settings for one parameter the last wins, so a reader
// must keep them as written.
const OptionDescription kSetOption{
    "--set",
    "\"Name=value\"",
    "a parameter by its exact name as fxhost info lists it (a parameter without a name of its own is named "
    "by its index: 'Amount #3', '#3'): an option by name or index, a boolean as on or off, "
    "a colour group by its first name as #rrggbb or #rrggbbaa (alpha unchanged when not given), anything "
    "else as a number. A number outside the parameter's range is clamped as the plugin clamps it, with a "
    "note; when two settings name one parameter, the last wins",
    false,
    true,
    false,
    true};

const OptionDescription kPresetOption{
    "--preset",
    "FILE",
    "a preset written by fxhost preset (or by hand): its values and keyframes are set first, the --set "
    "settings after them, so they win",
    false,
    false,
    false,
    true};

// With powers of 1024, 1.5G is 1.5 * 1073741824 = 1610612736 bytes. The estimate's figures are
// repeated here as text and must follow the code that computes it.
const OptionDescription kMemoryOption{
    "--max-memory", "SIZE",
    "the memory fxhost may take for pictures and frames, in bytes or with K, M, G or T (powers of 1024): "
    "1.5G (default 2G). Work that would take more (a render, a gallery, a preview) is refused before "
    "anything is decoded or drawn; the estimate counts a PNG's stored samples twice and 8 bytes a pixel "
    "while it is decoded, then 8 bytes a pixel of the input (4 of its texture) and 16 of the output"};

const OptionDescription kThenOption{
    "--then", "PLUGIN",
    "the next plugin of a chain, which draws on what the plugin before it drew, as in a host's effect "
    "stack; the --preset and --set after it are its own",
    false, true};

}  // namespace fxhost
