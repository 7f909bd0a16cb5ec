#include "engine/WindowWatcherTVXTitlePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The framework's search options for titles: UTF text, not case-sensitive, "." matching line
// ends, quantifiers lazy.
constexpr uint32_t kOptions = PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_UNGREEDY;
// Steps allowed to a backtracking search: far more than any title of ordinary length needs (a
// small fraction of a millisecond), and a few for each character of a long title, on which a
// plain pattern backtracks in linear time too.
constexpr uint32_t kBacktrackingSteps = 100000;
constexpr uint32_t kBacktrackingStepsPerCharacter = 16;
constexpr size_t kAutomatonWorkspace = 1000;
constexpr size_t kAutomatonWorkspaceMost = 1000000;

struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;

struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// "\" and "." stand for themselves, "*" for any run; every other character keeps its meaning
// in the expression, anchored at both ends of the title.
QString ExpressionOf(const std::string& pattern) {
    QString expression = QString::fromUtf8(pattern);
    expression.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    expression.replace(QStringLiteral("."), QStringLiteral("\\."));
    expression = QStringLiteral("^") + expression + QStringLiteral("$");
    expression.replace(QStringLiteral("*"), QStringLiteral(".*"));
    return expression;
}

Code Compile(const QString& expression) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return Code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.utf16()),
                              static_cast<PCRE2_SIZE>(expression.size()), kOptions, &error, &offset,
                              nullptr));
}

// A back-reference needs what a path captured, a recursion would take in the leading run that
// the automaton's form adds, and the automaton gives back nothing of a possessive repeat of a
// group that can match nothing, where backtracking does: these only backtrack.
bool NeedsBacktracking(const pcre2_code* code, const QString& expression) {
    uint32_t backReferences = 0;
    pcre2_pattern_info(code, PCRE2_INFO_BACKREFMAX, &backReferences);
    if (backReferences > 0) return true;
    for (const char* item : {"(?R", "(?0)", "++", "?+", "*+", "}+"})
        if (expression.contains(QLatin1String(item))) return true;
    return false;
}

pcre2_match_data* MatchData() {
    thread_local std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create(1, nullptr));
    return data.get();
}

pcre2_match_context* BoundedContext(PCRE2_SIZE length) {
    thread_local std::unique_ptr<pcre2_match_context, MatchContextFree> context(
        pcre2_match_context_create(nullptr));
    const PCRE2_SIZE steps = kBacktrackingSteps + kBacktrackingStepsPerCharacter * length;
    pcre2_set_match_limit(context.get(), static_cast<uint32_t>(std::min<PCRE2_SIZE>(
                                             steps, std::numeric_limits<uint32_t>::max())));
    return context.get();
}

PCRE2_SPTR Subject(const QString& title) {
    return reinterpret_cast<PCRE2_SPTR>(title.utf16());
}

}  // namespace

struct TitlePattern::Compiled {
    // The expression behind a leading ".*", searched from the title's start only: a match
    // anywhere in the title is a match of this form, and the automaton follows every start
    // position in the same single pass. None when the pattern needs backtracking.
    Code automaton;
    Code exact;  // the expression as it stands, compiled to machine code where the system allows
};

TitlePattern::TitlePattern(const std::string& pattern) : empty_(pattern.empty()) {
    const QString expression = ExpressionOf(pattern);
    Code exact = Compile(expression);
    if (!exact) return;
    auto compiled = std::make_shared<Compiled>();
    if (!NeedsBacktracking(exact.get(), expression))
        compiled->automaton = Compile(QStringLiteral("^.*(?:") + expression + QStringLiteral(")"));
    pcre2_jit_compile(exact.get(), PCRE2_JIT_COMPLETE);
    compiled->exact = std::move(exact);
    compiled_ = std::move(compiled);
}

// Backtracking answers an ordinary title at once. Where it runs out of steps the automaton
// answers instead, in one pass over the title; a pattern that only backtracks is then no match.
bool TitlePattern::Matches(const QString& title) const {
    if (empty_ || title.isEmpty()) return empty_ && title.isEmpty();
    if (!compiled_) return false;
    const auto length = static_cast<PCRE2_SIZE>(title.size());
    const int found = pcre2_match(compiled_->exact.get(), Subject(title), length, 0,
                                  PCRE2_NO_UTF_CHECK, MatchData(), BoundedContext(length));
    if (found >= 0) return true;
    if (found == PCRE2_ERROR_NOMATCH || !compiled_->automaton) return false;
    return AutomatonMatches(title);
}

bool TitlePattern::AutomatonMatches(const QString& title) const {
    std::vector<int> workspace(kAutomatonWorkspace);
    for (;;) {
        const int found = pcre2_dfa_match(compiled_->automaton.get(), Subject(title),
                                          static_cast<PCRE2_SIZE>(title.size()), 0,
                                          PCRE2_ANCHORED | PCRE2_DFA_SHORTEST | PCRE2_NO_UTF_CHECK,
                                          MatchData(), nullptr, workspace.data(), workspace.size());
        if (found != PCRE2_ERROR_DFA_WSSIZE || workspace.size() >= kAutomatonWorkspaceMost)
            return found >= 0;
        workspace.resize(workspace.size() * 10);
    }
}
