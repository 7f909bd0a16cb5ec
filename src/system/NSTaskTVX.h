// Runs a command-line tool by its full path with a list of arguments (never through a shell),
// waits until it has ended and gives back its exit code and its output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NSTaskTVX {
public:
    // The output of the last run, or the text of its failure.
    std::string Result;
    // True when the tool could not be started or its streams could not be read.
    bool HadError = false;
    // The tool's exit code (the signal's number when a signal ended it); -1 when it could not
    // be started or its streams could not be read.
    int64_t ErrorCode = 0;

    virtual ~NSTaskTVX() = default;

    // Runs the tool once and blocks until it has ended. On the main thread the event loop
    // turns meanwhile; on a worker thread a kill ends the tool too.
    virtual void Run(const std::string& toolPath, const std::vector<std::string>& toolArgs,
                     bool normalizeOutput);
    // Runs the tool with a new runner; passes back its Result and returns its ErrorCode.
    static int64_t Run(const std::string& toolPath, const std::vector<std::string>& toolArgs,
                       std::string& output, bool normalizeOutput);
    // The same without passing the output back.
    static int64_t RunWithoutOutput(const std::string& toolPath,
                                    const std::vector<std::string>& toolArgs, bool normalizeOutput);

private:
    void RunGUIVersion(bool normalizeOutput);

    std::vector<std::string> ToolArgs;
    std::string ToolPath;
};
