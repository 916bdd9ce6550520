#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

pid_t startChild(const ChildCommand& child, int stdoutFd) {
    const int errorFd = child.errorLog.empty()
                            ? STDERR_FILENO
                            : open(child.errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<char*> argv;
    for (const std::string& word : child.command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(stdoutFd >= 0 ? stdoutFd : errorFd, STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        for (const std::string& name : child.unset)
            unsetenv(name.c_str());
        for (const std::string& setting : child.environment)
            putenv(const_cast<char*>(setting.c_str()));
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (errorFd != STDERR_FILENO)
        close(errorFd);
    if (pid < 0)
        throw std::runtime_error("cannot start " + child.command[0]);
    return pid;
}

void stopChild(pid_t child) {
    kill(child, SIGTERM);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}
