#!/usr/bin/env python3
"""Takes again the recordings the checker's ear mishears, and keeps the best take.

  voice_takes.py [--rounds N] [--jobs N] [--kinds word,riddle,sentence] [--takes I,J] [PATH ...]

For every recording whose verdict in heard.json is wrong (a word not heard as
itself with the topic's words as prompt, or not open; a riddle or sentence over
10 % word error rate), or for the PATHs given (under assets/), the voice says
the line again in the other takes of make_voices.TAKES (a little slower or
faster, "book!" for "book.", the voice's noise drawn anew), one round per take.
The ear hears each take as the checker does; a line is done once a take is
heard right (a word both with the prompt and open). The best take, if better
than the shipped file, replaces it: the lock keeps which take it is, so
make_voices.py keeps it, and heard.json gets its transcripts, so it is not
heard twice. Choosing takes by the ear that measures them flatters its figure:
measure the result with the second ear too (hear_voices.py --second).
Run it with the tools' virtual environment after hear_voices.py.
"""
import argparse
import concurrent.futures as cf
import json
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import hear_voices  # noqa: E402
import heard_text  # noqa: E402
import make_voices  # noqa: E402


def score(line, heard, homophones, sounds=()):
    """Larger is better: a word by (heard right with the prompt and open, with the prompt, open,
    with no prompt at all); a text by -WER."""
    if line.kind == "word":
        ok_p, ok_o, ok_bare = (bool(heard_text.heard_as(h, line.word, homophones)) for h in heard)
        return (ok_p and ok_o, ok_p, ok_o, ok_bare)
    e = heard_text.wer(line.text, heard[0], sounds)
    return (e <= hear_voices.MAX_WER, -e)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("paths", nargs="*", help="take these again (default: every one the ear mishears)")
    ap.add_argument("--rounds", type=int, default=len(make_voices.TAKES["word"]))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("VOICE_JOBS", "6")))
    ap.add_argument("--assets", default=make_voices.ASSETS)
    ap.add_argument("--lock", default=make_voices.LOCK)
    ap.add_argument("--cache", default=hear_voices.CACHE)
    ap.add_argument("--kinds", default="word,riddle,sentence", help="take again only these kinds of recording")
    ap.add_argument("--takes", help="try only these takes of make_voices.TAKES, by number (e.g. 12,13,14)")
    args = ap.parse_args(argv)

    with open(args.cache, encoding="utf-8") as f:
        cache = json.load(f)
    cache.setdefault("normalised", {})
    heard_text.remember(cache["normalised"])
    homophones = heard_text.read_homophones()
    sounds = heard_text.read_sounds()
    with open(args.lock, encoding="utf-8") as f:
        lock = json.load(f)
    from voice_synth import file_sha256, voice_files
    model_sha = "+".join(file_sha256(p)[:32] for p in voice_files(make_voices.SETTINGS["voice"]))
    if model_sha != lock["model_sha256"]:
        sys.exit("voice_takes: the voice's model changed since the recordings were made: run make_voices.py first")

    def heard_of(sha, prompts):
        return [cache["heard"].get(hear_voices.cache_key(sha, p)) for p in prompts]

    pending = {}  # rel -> [line, prompts, best score, best take, best file, its transcripts]
    for line, path, prompts in hear_voices.plan(args.assets):
        rel = line.rel_path()
        if (args.paths and rel not in args.paths) or line.kind not in args.kinds.split(","):
            continue
        heard = heard_of(hear_voices.sha256(path), prompts)
        if any(h is None for h in heard):
            sys.exit(f"voice_takes: {rel} has not been heard: run hear_voices.py first")
        now = score(line, heard, homophones, sounds)
        if args.paths or not now[0]:
            pending[rel] = [line, prompts, now, None, None, None]
    print(f"{len(pending)} recording(s) to take again")

    with tempfile.TemporaryDirectory() as tmp:
        for r in range(1, args.rounds):
            todo = [(rel, p) for rel, p in pending.items() if not p[2][0]]
            if not todo:
                break
            jobs = []
            for rel, p in todo:
                takes = make_voices.TAKES[p[0].kind]
                if args.takes:
                    takes = [takes[int(i)] for i in args.takes.split(",") if int(i) < len(takes)] or takes
                take = takes[r % len(takes)]
                jobs.append((p[0], os.path.join(tmp, f"r{r}", rel), take))
            with cf.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                list(pool.map(make_voices.record, jobs, chunksize=2))
            ear = [(out, hear_voices.sha256(out), p[1]) for (rel, p), (_, out, _) in zip(todo, jobs)]
            hear_voices.transcribe_missing([e for e in ear if any(h is None for h in heard_of(e[1], e[2]))],
                                           cache, lambda: None)
            better = 0
            for (rel, p), (_, out, take), (_, sha, prompts) in zip(todo, jobs, ear):
                heard = heard_of(sha, prompts)
                s = score(p[0], heard, homophones, sounds)
                if s > p[2]:
                    p[2:] = [s, take, out, heard]
                    better += 1
            done = sum(1 for p in pending.values() if p[2][0])
            print(f"round {r}: {len(todo)} take(s), {better} better than before, {done}/{len(pending)} heard right",
                  flush=True)
        kept = 0
        for rel, (line, prompts, s, take, out, heard) in sorted(pending.items()):
            if out is None:
                continue
            shutil.copyfile(out, os.path.join(args.assets, rel))
            sha = make_voices.file_hash(out)
            lock["recordings"][rel] = {"key": make_voices.key_of(line, model_sha, take), "text": line.text,
                                       "sha256": sha, **({"take": take} if take else {})}
            for prompt, text in zip(prompts, heard):
                cache["heard"][hear_voices.cache_key(sha, prompt)] = text
            kept += 1
    make_voices.write_lock(args.lock, lock)
    hear_voices.write_cache(args.cache, cache)  # hear_voices.py drops what no file needs
    print(f"{kept} recording(s) replaced by a better take; "
          f"{sum(1 for p in pending.values() if not p[2][0])} still heard wrong")
    return 0


if __name__ == "__main__":
    sys.exit(main())
