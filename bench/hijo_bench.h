#pragma once
// A side of a comparison run in a child process of its own, which times itself and writes its
// seconds to the pipe it is given (its standard output, for a program it executes); measured
// besides from fork to exit and by the child's largest resident size.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

struct Medida
{
    double segundos = -1;      // as the child timed itself
    double total = 0;          // from fork to exit
    long maxRssKiB = 0;
};

// Runs `hijo` in a child process, which writes its own time to the pipe it is given.
template <typename F>
Medida EnHijo(F hijo)
{
    Medida m;
    int tubo[2];
    if (pipe(tubo) != 0)
        return m;
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        hijo(tubo[1]);
        _exit(0);
    }
    close(tubo[1]);
    char texto[64] = {};
    ssize_t leido = 0, parte = 0;
    while (leido < ssize_t(sizeof texto) - 1 && (parte = read(tubo[0], texto + leido, sizeof texto - 1 - leido)) > 0)
        leido += parte;
    close(tubo[0]);
    int estado = 0;
    struct rusage uso{};
    wait4(pid, &estado, 0, &uso);
    m.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    m.maxRssKiB = uso.ru_maxrss;
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0 && leido > 0)
        m.segundos = std::atof(texto);
    return m;
}
