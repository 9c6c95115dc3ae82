/* Renders a Markdown file to HTML on standard output with md4c's HTML
 * renderer, so that it can be timed beside our engine. */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>

static void write_out(const MD_CHAR *text, MD_SIZE size, void *unused)
{
    (void)unused;
    fwrite(text, 1, size, stdout);
}

int main(int argc, char **argv)
{
    FILE *in = argc > 1 ? fopen(argv[1], "rb") : stdin;
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    size_t capacity = 1 << 16, size = 0, n;
    char *text = malloc(capacity);
    while (text && (n = fread(text + size, 1, capacity - size, in)) > 0) {
        size += n;
        if (size == capacity)
            text = realloc(text, capacity *= 2);
    }
    if (!text)
        return 1;
    int status = md_html(text, (MD_SIZE)size, write_out, NULL, MD_DIALECT_GITHUB, 0);
    free(text);
    return status ? 1 : 0;
}
