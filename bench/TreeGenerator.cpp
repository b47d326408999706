// Makes a media tree for the benchmark: small valid pictures spread over folders, a few video
// clips, and optionally large files for copy tests or one sparse file of any size.
//
//   vistrelle-bench-tree DIR PICTURES FOLDERS [--videos V] [--large COUNT MEGABYTES]
//   vistrelle-bench-tree --sparse FILE BYTES
//
// Every file name is unique in the whole tree, so the files can also be copied into one flat
// folder. The tree is the same for the same arguments.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "vistrelle-bench-tree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        Fail(path);
    }
}

void WriteFile(const std::string& path, const char* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail(path);
    }
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            Fail(path);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) {
        Fail(path);
    }
}

// A few encoded pictures of different sizes and colours; files cycle through them.
std::vector<QByteArray> EncodePictures(const char* format) {
    std::vector<QByteArray> pictures;
    for (int k = 0; k < 8; ++k) {
        QImage image(24 + 16 * k, 16 + 12 * k, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixel(x, y, qRgb((x * 7 + k * 40) & 255, (y * 5) & 255, (x ^ y) & 255));
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, format, 85)) {
            std::fprintf(stderr, "vistrelle-bench-tree: cannot encode %s\n", format);
            std::exit(1);
        }
        pictures.push_back(bytes);
    }
    return pictures;
}

// A RIFF AVI header and a body of zeros: enough for the pages, which only name the clip.
std::vector<char> VideoBytes(std::size_t size) {
    std::vector<char> bytes(size, 0);
    const char header[] = "RIFF\0\0\0\0AVI LIST";
    std::memcpy(bytes.data(), header, sizeof header - 1);
    return bytes;
}

std::string Numbered(const char* stem, int number, const char* extension) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%06d.%s", stem, number, extension);
    return name;
}

std::string FolderName(const char* stem, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d", stem, number);
    return name;
}

int Number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 100000000) {
        std::fprintf(stderr, "vistrelle-bench-tree: not a count: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(value);
}

void MakeSparse(const std::string& path, long long bytes) {
    const QByteArray start = EncodePictures("JPEG").front();
    WriteFile(path, start.constData(), static_cast<std::size_t>(start.size()));
    if (::truncate(path.c_str(), bytes) != 0) {
        Fail(path);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: vistrelle-bench-tree DIR PICTURES FOLDERS [--videos V] "
                         "[--large COUNT MEGABYTES]\n"
                         "       vistrelle-bench-tree --sparse FILE BYTES\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--sparse") == 0) {
        MakeSparse(argv[2], std::atoll(argv[3]));
        return 0;
    }
    if (argc < 4) {
        return Usage();
    }
    const std::string root = argv[1];
    const int pictures = Number(argv[2]);
    const int folders = std::max(1, Number(argv[3]));
    int videos = 0;
    int largeCount = 0;
    int largeMegabytes = 0;
    for (int k = 4; k < argc; ++k) {
        if (std::strcmp(argv[k], "--videos") == 0 && k + 1 < argc) {
            videos = Number(argv[++k]);
        } else if (std::strcmp(argv[k], "--large") == 0 && k + 2 < argc) {
            largeCount = Number(argv[++k]);
            largeMegabytes = Number(argv[++k]);
        } else {
            return Usage();
        }
    }

    // Folders two levels deep: groups of albums, as a photo library tends to be.
    MakeFolder(root);
    const int perGroup = 32;
    std::vector<std::string> albums;
    for (int f = 0; f < folders; ++f) {
        const std::string group = root + "/" + FolderName("year", f / perGroup);
        if (f % perGroup == 0) {
            MakeFolder(group);
        }
        albums.push_back(group + "/" + FolderName("album", f));
        MakeFolder(albums.back());
    }

    const auto jpegs = EncodePictures("JPEG");
    const auto pngs = EncodePictures("PNG");
    for (int k = 0; k < pictures; ++k) {
        // Mostly JPEG, some PNG, and some upper-case extensions as cameras write them.
        const bool png = k % 5 == 4;
        const char* extension = png ? "png" : (k % 7 == 3 ? "JPG" : "jpg");
        const QByteArray& bytes = (png ? pngs : jpegs)[static_cast<std::size_t>(k) % 8];
        WriteFile(albums[static_cast<std::size_t>(k % folders)] + "/" +
                      Numbered("img", k, extension),
                  bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    const char* videoExtensions[] = {"avi", "mov", "mpg", "mpeg"};
    const std::vector<char> clip = VideoBytes(64 * 1024);
    for (int k = 0; k < videos; ++k) {
        WriteFile(albums[static_cast<std::size_t>(k % folders)] + "/" +
                      Numbered("clip", k, videoExtensions[k % 4]),
                  clip.data(), clip.size());
    }

    if (largeCount > 0) {
        // Real data, not holes, so a copy moves every byte.
        std::vector<char> large(static_cast<std::size_t>(largeMegabytes) << 20);
        const QByteArray& head = jpegs.front();
        for (std::size_t k = 0; k < large.size(); ++k) {
            large[k] = static_cast<char>((k * 2654435761u) >> 24);
        }
        std::memcpy(large.data(), head.constData(), static_cast<std::size_t>(head.size()));
        for (int k = 0; k < largeCount; ++k) {
            WriteFile(albums[static_cast<std::size_t>(k % folders)] + "/" +
                          Numbered("large", k, "jpg"),
                      large.data(), large.size());
        }
    }
    return 0;
}
