/*
 * Starts, stops and describes the benchmark's child processes with fork and execvp. startChild
 * redirects output and sets the environment in the child. It learns from a close-on-exec pipe
 * whether exec succeeded before it returns, so a program that cannot run shows up as a
 * StartFailure rather than as a process that exits with 127. stopChild sends SIGTERM and reaps the
 * child; describeWaitStatus and stoppedByTerm read the status it returns.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string cannotStart(const ChildCommand& child, const std::string& cause) {
    return child.command.at(0) + ": could not start: " + cause;
}

} // namespace

pid_t startChild(const ChildCommand& child, int stdoutFd) {
    if (child.command.empty())
        throw StartFailure("an empty command could not start");
    // The log is opened in the parent, before fork, in append mode. The child's standard error
    // goes there, and so does its standard output when stdoutFd is -1.
    const int errorFd = child.errorLog.empty()
                            ? STDERR_FILENO
                            : open(child.errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (errorFd < 0)
        throw StartFailure(
            cannotStart(child, "cannot open " + child.errorLog + ": " + std::strerror(errno)));
    // The pointers point into child.command's strings, so those strings must stay unchanged until
    // exec.
    std::vector<char*> argv;
    for (const std::string& word : child.command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The child writes exec's errno here when exec fails; a successful exec closes it unwritten.
    int execError[2];
    // With O_CLOEXEC a successful exec closes the child's write end, and the parent's read then
    // returns 0.
    if (pipe2(execError, O_CLOEXEC) != 0) {
        const int cause = errno;
        if (errorFd != STDERR_FILENO)
            close(errorFd);
        throw StartFailure(cannotStart(child, std::string("no pipe: ") + std::strerror(cause)));
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(execError[0]);
        dup2(stdoutFd >= 0 ? stdoutFd : errorFd, STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        for (const std::string& name : child.unset)
            unsetenv(name.c_str());
        for (const std::string& setting : child.environment)
            putenv(const_cast<char*>(setting.c_str()));
        execvp(argv[0], argv.data());
        const int cause = errno;
        [[maybe_unused]] const ssize_t written = write(execError[1], &cause, sizeof cause);
        // _exit skips the atexit handlers and the stdio flushing of the state copied from the
        // parent.
        _exit(127);
    }
    // errno is saved straight after fork, before the close calls below can change it.
    const int forkError = errno;
    // The parent must close its own write end, or the read below would never see end-of-file after
    // a successful exec.
    close(execError[1]);
    if (errorFd != STDERR_FILENO)
        close(errorFd);
    if (pid < 0) {
        close(execError[0]);
        throw StartFailure(cannotStart(child, std::string("fork: ") + std::strerror(forkError)));
    }
    int cause = 0;
    ssize_t got = 0;
    // The read is retried on EINTR. A result of 0 bytes means exec took place.
    do
        got = read(execError[0], &cause, sizeof cause);
    while (got < 0 && errno == EINTR);
    close(execError[0]);
    if (got == static_cast<ssize_t>(sizeof cause)) {
        // The child has already ended with _exit(127). It is reaped here so that no zombie is left
        // before the throw.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw StartFailure(cannotStart(child, std::strerror(cause)));
    }
    return pid;
}

int stopChild(pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    // This waits with no time limit, until the child has ended.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string describeWaitStatus(int status) {
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        return "killed by signal " + std::to_string(signal) +
               (name ? std::string(" (") + name + ")" : std::string());
    }
    // This covers a status that is neither an exit nor a signal, such as a stopped process, and
    // gives the raw number.
    return "ended with wait status " + std::to_string(status);
}

bool stoppedByTerm(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}
