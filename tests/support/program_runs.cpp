/*
 * Runs a program or a function in a forked child whose outputs are pipes, and gathers what it
 * prints and its exit status. The order matters: the parent closes the child's ends of the pipes,
 * drains both outputs to their end, and only then waits for the child.
 */
#include "program_runs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

struct Pipe {
  int Read = -1, Write = -1;
  Pipe() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    Read = fds[0], Write = fds[1];
  }
};

// Feeds `input` and drains both outputs at once, so that neither side waits on a full pipe.
void Exchange(int in, int out, int err, const std::string& input, ProgramRun& run) {
  size_t written = 0;
  // With nothing to send, the child must see the end of its input at once.
  if (input.empty() && in >= 0) close(in), in = -1;
  while (out >= 0 || err >= 0) {
    // A closed stream is -1 here, and poll skips negative descriptors and gives them no events.
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    // The limit is ten seconds without any event, not for the whole run.
    if (poll(fds, 3, 10000) <= 0) throw std::runtime_error("veldconf hangs");
    char block[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, block, sizeof block);
      if (n <= 0) {
        close(fds[i].fd);
        (i == 0 ? out : err) = -1;
      } else {
        (i == 0 ? run.Out : run.Err).append(block, static_cast<size_t>(n));
      }
    }
    if (in >= 0 && fds[2].revents != 0) {
      ssize_t n = write(in, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) close(in), in = -1;
    }
  }
  if (in >= 0) close(in);
}

}  // namespace

ProgramRun RunVeldconf(const std::vector<std::string>& args, const std::string& input) {
  // With the signal ignored, such a write returns an error instead, and Exchange then closes the
  // input.
  std::signal(SIGPIPE, SIG_IGN);  // a program that ends before reading all its input
  Pipe in, out, err;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("no fork");
  if (pid == 0) {
    dup2(in.Read, 0), dup2(out.Write, 1), dup2(err.Write, 2);
    // If the child kept its copy of `in.Write`, its own standard input would never end.
    for (int fd : {in.Read, in.Write, out.Read, out.Write, err.Read, err.Write}) close(fd);
    std::vector<char*> argv{const_cast<char*>(VELDCONF_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELDCONF_PROGRAM, argv.data());
    _exit(127);
  }
  // While the parent held a write end open, read would never report the end of that output.
  close(in.Read), close(out.Write), close(err.Write);
  ProgramRun run;
  Exchange(in.Write, out.Read, err.Read, input, run);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.Code = WEXITSTATUS(status);
  return run;
}

ProgramRun RunInChild(const std::function<int()>& body) {
  // Text still buffered at the fork would be copied into the child and flushed there into
  // `run.Out`.
  std::fflush(nullptr);
  Pipe out, err;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("no fork");
  if (pid == 0) {
    dup2(out.Write, 1), dup2(err.Write, 2);
    for (int fd : {out.Read, out.Write, err.Read, err.Write}) close(fd);
    int code = body();
    std::fflush(nullptr);
    // Leaves without the test process's exit handlers and static destructors, hence the flush
    // before it.
    _exit(code);
  }
  close(out.Write), close(err.Write);
  ProgramRun run;
  Exchange(-1, out.Read, err.Read, "", run);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.Code = WEXITSTATUS(status);
  return run;
}
