// A scenario script as text: one command a line, words split by blanks,
// "..." for words with blanks (with \" \\ \n \r \t and \xHH escapes), '#'
// at the start of a word begins a comment. $TMP and $SCRIPTDIR in a word are
// replaced by their values.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {

// A mistake in the script itself (as opposed to an expectation that failed).
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

struct ScriptLine {
    int line = 0;                    // 1-based line number in the file
    std::vector<std::string> words;  // never empty
};

// The words of one line; throws ScriptError for an unterminated quote or a
// bad escape.
std::vector<std::string> SplitWords(const std::string& text, int line);

// Replaces every $NAME whose NAME is a key of `variables` (and is not
// followed by another letter, digit or '_').
std::string ExpandVariables(const std::string& word, const std::map<std::string, std::string>& variables);

// Every line that holds a command, in order, its words expanded.
std::vector<ScriptLine> ParseScript(const std::string& text,
                                    const std::map<std::string, std::string>& variables);

}  // namespace scenario
