// A bare receive loop, the baseline of tools/e2e_bench.py: what loopback UDP or a pseudo-terminal
// delivers to a reader that does nothing but count. Reads until the line has been quiet for the
// given seconds after the first byte, then prints one line:
//   bytes=B datagrams=D commands=C last=N first_at=T0 last_at=T1
// (commands counts ';', last is the number of the last complete command, times are CLOCK_MONOTONIC
// seconds). Usage: e2e_bench_reader udp PORT IDLE_S | e2e_bench_reader pty PATH IDLE_S
// Built on the fly by the bench with `cc -O2`.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const int udp = strcmp(argv[1], "udp") == 0;
    const double idle = atof(argv[3]);
    int fd;
    if (udp) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_port = htons((unsigned short)atoi(argv[2]));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || bind(fd, (struct sockaddr*)&a, sizeof a) != 0) {
            perror("bind");
            return 1;
        }
    } else {
        fd = open(argv[2], O_RDONLY | O_NOCTTY);
        if (fd < 0) {
            perror("open");
            return 1;
        }
        struct termios t;
        if (tcgetattr(fd, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        }
    }
    printf("ready\n");
    fflush(stdout);
    static char buf[65536];
    unsigned long long bytes = 0, datagrams = 0, commands = 0, last = 0, current = 0;
    int inNumber = 0;
    double first = 0, lastAt = 0;
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        const int wait = bytes == 0 ? 60000 : (int)(idle * 1000);
        if (poll(&p, 1, wait) <= 0)
            break;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        const double now = Now();
        if (bytes == 0)
            first = now;
        lastAt = now;
        bytes += (unsigned long long)n;
        ++datagrams;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == 'F') {
                inNumber = 1;
                current = 0;
            } else if (c == ';') {
                ++commands;
                if (inNumber)
                    last = current;
                inNumber = 0;
            } else if (inNumber && c >= '0' && c <= '9') {
                current = current * 10 + (unsigned long long)(c - '0');
            } else {
                inNumber = 0;
            }
        }
    }
    printf("bytes=%llu datagrams=%llu commands=%llu last=%llu first_at=%.6f last_at=%.6f\n", bytes, datagrams,
           commands, last, first, lastAt);
    return 0;
}
