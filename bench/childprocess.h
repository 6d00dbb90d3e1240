/*
 * Drives another program line by line: the constructor forks and executes it, Send writes a
 * command, ReadLine blocks for an answer, and End, which the destructor also runs, kills and reaps
 * it. When the directory or the program cannot be entered or executed, the child exits with 127
 * and ReadLine returns an empty string.
 */
#pragma once

// A program measured from outside: started in a process group of its own,
// with pipes to its standard input and output, and ended with that group.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string> &argv, const std::string &directory)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // The group id becomes the child's own pid, so End can signal the whole group through
            // -pid_.
            setpgid(0, 0);
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            if (!directory.empty() && chdir(directory.c_str()) != 0)
                _exit(127);
            std::vector<char *> args;
            args.reserve(argv.size() + 1);
            for (const std::string &arg : argv)
                args.push_back(const_cast<char *>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        // While this process held out[1] open, ReadLine would never see the end of the output.
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~ChildProcess() { End(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t Pid() const { return pid_; }

    void Send(const std::string &line)
    {
        const std::string text = line + "\n";
        if (write(input_, text.data(), text.size()) < 0)
            return;
    }
    // The next line the program printed; empty at its end.
    std::string ReadLine()
    {
        std::string line;
        char c;
        // Reading single bytes leaves everything after the newline in the pipe for the next call.
        while (read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    void End()
    {
        if (pid_ <= 0)
            return;
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(input_);
        close(output_);
        // Makes a second End, such as the destructor's, do nothing.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
};
