/* The start-up floor: a static program that writes a screen's bytes, read from a file, and
 * waits until its terminal goes. Nothing else runs before the first screen. Built with musl,
 * as the packed documents' runtime is. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char screen[1 << 16];
    if (argc != 2) {
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    const ssize_t length = fd < 0 ? -1 : read(fd, screen, sizeof screen);
    if (length < 0) {
        return 1;
    }
    close(fd);
    for (ssize_t written = 0; written < length;) {
        const ssize_t now = write(STDOUT_FILENO, screen + written, (size_t)(length - written));
        if (now <= 0) {
            return 1;
        }
        written += now;
    }
    char key;
    while (read(STDIN_FILENO, &key, 1) > 0) {
    }
    return 0;
}
