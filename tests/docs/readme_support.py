"""What the tests of the README's examples share: their command line (--source, --build, --workdir, made
absolute), the README's text, and the words of a shown command run from a scratch folder, with build/release/
standing for the build folder and docs/ for the source tree's."""
import argparse
import os


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--workdir", required=True)
    args = parser.parse_args()
    args.source = os.path.abspath(args.source)
    args.build = os.path.abspath(args.build)
    return args


def readme(source):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        return f.read()


def local_word(word, source, build):
    if word.startswith("build/release/"):
        return build + "/" + word[len("build/release/"):]
    if word.startswith("docs/"):
        return os.path.join(source, word)
    return word
