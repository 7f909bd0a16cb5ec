// One title pattern of a watcher, compiled once: "*" stands for any run of characters, "." and
// "\" for themselves, and every other character keeps its regular-expression meaning in an
// expression anchored at both ends of the title, searched without regard to case, lazily, with
// "." matching line ends too.
//
// Titles come from other applications and may be long and hostile. A backtracking search,
// fastest on ordinary titles, is given a fixed number of steps; where it needs more, an
// automaton decides (each character of the title visited once for all open paths of the
// pattern), so the time grows linearly with the title's length whatever the pattern. Only a
// pattern that the automaton cannot follow (a back-reference, a recursion, a possessive repeat)
// has no second road: when its steps run out it is no match.
#pragma once

#include <QString>
#include <memory>
#include <string>

class TitlePattern {
public:
    explicit TitlePattern(const std::string& pattern);

    // Whether the pattern describes the whole title. A pattern that does not compile as an
    // expression matches nothing; the empty pattern matches only the empty title.
    bool Matches(const QString& title) const;

private:
    struct Compiled;

    bool AutomatonMatches(const QString& title) const;

    bool empty_;
    std::shared_ptr<const Compiled> compiled_;  // none: the pattern does not compile
};
