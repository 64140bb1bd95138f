// `answer KIND VALUE [after N]`: queues the answer to the next dialog of
// that kind, before the command that opens it.
#include <map>

#include "platform/headless/headless.h"
#include "tools/scenario/handlers.h"

namespace scenario {

namespace {

// The one usage text that both RequireWords and PrepareAnswer report, so any wrong count of words
// for any kind gives this same message.
const char* const kUsage =
    "answer open|save PATH|cancel, answer color R G B|cancel, answer message yes|no|cancel|ok, "
    "answer popup LABEL|cancel; each may end with 'after N'";

// `words` counts the words before any "after N": the kind and its values.
void RequireWords(const Arguments& args, std::size_t words, std::size_t wanted) {
    // `words` already excludes a trailing "after N": for "answer color 1 2 3 after 5", Count is 6,
    // PrepareAnswer reduces it to 4, and that matches the 4 that ColorAnswer wants.
    if (words != wanted) {
        args.Error(std::string("usage: ") + kUsage);
    }
}

// Word(1) is the first value after the kind, so only a lone "cancel" in that place cancels.
bool IsCancel(const Arguments& args) { return args.Word(1) == "cancel"; }

void FileAnswer(const Arguments& args, std::size_t words, headless::Answer& answer) {
    RequireWords(args, words, 2);
    // FileAnswer serves both "open" and "save", so the dialog kind is taken from Word(0) here.
    answer.kind = args.Word(0) == "open" ? headless::DialogKind::Open : headless::DialogKind::Save;
    answer.cancel = IsCancel(args);
    if (!answer.cancel) {
        // An empty word is refused before ResolvePath ever sees it.
        if (args.Word(1).empty()) {
            args.Error("an empty path");
        }
        answer.path = ResolvePath(args.Word(1));
    }
}

void ColorAnswer(const Arguments& args, std::size_t words, headless::Answer& answer) {
    answer.kind = headless::DialogKind::Color;
    answer.cancel = IsCancel(args);
    if (answer.cancel) {
        RequireWords(args, words, 2);
        return;
    }
    // Not cancelling needs four words: the kind and R G B. Each is range-checked to 0..255, so the
    // casts to BYTE lose nothing.
    RequireWords(args, words, 4);
    answer.red = static_cast<BYTE>(args.Integer(1, 0, 255, "red"));
    answer.green = static_cast<BYTE>(args.Integer(2, 0, 255, "green"));
    answer.blue = static_cast<BYTE>(args.Integer(3, 0, 255, "blue"));
}

void MessageAnswer(const Arguments& args, std::size_t words, headless::Answer& answer) {
    RequireWords(args, words, 2);
    answer.kind = headless::DialogKind::Message;
    // Built once and shared by every call; it maps each script word to the Win32 button
    // identifier.
    static const std::map<std::string, int> buttons = {
        {"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}, {"ok", IDOK}};
    auto button = buttons.find(args.Word(1));
    if (button == buttons.end()) {
        args.Error("a message box is answered with yes, no, cancel or ok, not '" + args.Word(1) + "'");
    }
    // Error never returns, so `button` is a valid entry here.
    answer.button = button->second;
}

// A label may hold blanks without quotes: answer popup Edit Color.
void PopupAnswer(const Arguments& args, std::size_t words, headless::Answer& answer) {
    answer.kind = headless::DialogKind::Popup;
    // The words from 1 up to `words` are joined, so "after N" is left out: for "answer popup Edit
    // Color after 3", words is 4 and the label is "Edit Color".
    answer.label = args.Rest(1, words);
    // Only a label that is the single word "cancel" cancels; "cancel all" stays a label.
    answer.cancel = words == 2 && IsCancel(args);
}

using FillAnswer = void (*)(const Arguments& args, std::size_t words, headless::Answer& answer);

// "color" and "colour" both lead to ColorAnswer.
const std::map<std::string, FillAnswer> kAnswerKinds = {
    {"open", FileAnswer},   {"save", FileAnswer},       {"color", ColorAnswer},
    {"colour", ColorAnswer}, {"message", MessageAnswer}, {"popup", PopupAnswer},
};

}  // namespace

void PrepareAnswer(const Arguments& args, Command& command) {
    // At least a kind and one value are needed.
    if (args.Count() < 2) {
        args.Error(std::string("usage: ") + kUsage);
    }
    std::size_t words = args.Count();
    headless::Answer answer;
    // "after N" is recognised only when four or more words are present, so a kind and a value
    // remain. "answer open after 5" has 3 words, is not stripped, and then fails FileAnswer's
    // count check; N may range from 0 to 1000000.
    if (words >= 4 && args.Word(words - 2) == "after") {
        answer.ticksWhileOpen = static_cast<int>(args.Integer(words - 1, 0, 1000000, "the number of ticks"));
        words -= 2;
    }
    auto kind = kAnswerKinds.find(args.Word(0));
    if (kind == kAnswerKinds.end()) {
        args.Error("unknown kind of dialog '" + args.Word(0) + "' (open, save, color, message, popup)");
    }
    // The handler gets the reduced count, so it never reads the trailing "after N".
    kind->second(args, words, answer);
    // The answer is captured by copy once its arguments are checked. `mutable` lets the step stamp
    // sourceLine on that copy when it runs. The step returns false because queueing delivers no
    // input or time, so the runner does not wait for idle.
    command.steps.push_back([answer]() mutable {
        answer.sourceLine = CurrentLine();
        headless::QueueAnswer(answer);
        return false;
    });
}

}  // namespace scenario
