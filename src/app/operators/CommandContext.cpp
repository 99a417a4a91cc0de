/*
 * Joins a command's trailing words into one text: from 1, the words a, b, c give "b c".
 */
#include "app/operators/CommandContext.h"

namespace kestrow {

std::string CommandContext::Rest(size_t from) const {
    std::string text;
    for (size_t i = from; i < args.size(); ++i)
        text += (i > from ? " " : "") + args[i];
    return text;
}

}  // namespace kestrow
