#!/usr/bin/env python3
"""The content checker's ear: what a speech recogniser hears in every recording.

  hear_voices.py [--cached-only] [--second] [--assets DIR] [--cache FILE] [--accepted FILE] [--report FILE]

Each word recording is heard three times: with the topic's 16 words as the
prompt (as if just said), with an open vocabulary after an instruction that
names no word (OPEN_PROMPT: a recogniser given a bare word takes it for the
start of a sentence) and with no prompt at all. Each riddle and sentence once,
with no prompt, and scored by word error rate against its text.

Transcripts and texts are compared as heard_text.py says (whisper's English
normaliser); a word heard as a form that no ear can tell from it said alone
(sea as "see" or "C") counts only through the reviewed heard_homophones.txt,
and is counted apart ("N exact + M homophones"). A sound word in a riddle or
sentence (Brr, Hmm, Chick-a) is left out of both sides of its comparison only
through the reviewed heard_sounds.txt.

Findings (exit 1), unless the recording is listed, with the hash it had, in
the --accepted file (kept after listening; a re-recorded file has to pass anew):
  - a word heard as another word with its topic's words as prompt;
  - a riddle or sentence with a word error rate over 10 %.
Fewer words heard right open than the goal (310 of 320) is said in the
summary, not a finding: no one recording is at fault for it.
The summary gives the goal figures: words heard right with the prompt (goal
317 of 320) and open (goal 310), riddles and sentences under 10 %.
--second also hears every recording with a recogniser of another make
(hear.SecondEar, wav2vec2), whose figures are only reported: the takes were
chosen by the first ear (voice_takes.py), which flatters its own figure.
--accept writes every recording that has a finding now into the --accepted file.
The transcripts are cached by the recording's SHA-256 (and the prompt) in
tools/content/heard.json, which is committed: with an up-to-date cache nothing
is transcribed and the recogniser's packages are not needed (--cached-only
exits 3 and names the recordings it has not heard). The verdicts are made anew
from the transcripts and today's tables every run.
"""
import argparse
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from voice_texts import read_lines  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
CACHE = os.path.join(HERE, "heard.json")
ACCEPTED = os.path.join(HERE, "heard_accepted.txt")
MAX_WER = 0.10
OPEN_PROMPT = "Words for children:"
BEAM_SIZE = 5  # beam search, temperature 0 (hear.Ear); part of every cache key
MIN_WORDS_PROMPTED = 317
MIN_WORDS_OPEN = 310
STALE = 3


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def prompt_of(topic_words):
    return ", ".join(topic_words)


def cache_key(file_sha, prompt):
    return (file_sha[:24] + ":" + (hashlib.sha256(prompt.encode()).hexdigest()[:10] if prompt else "open")
            + f":beam{BEAM_SIZE}")


def read_accepted(path):
    """Lines "path sha256-prefix" of recordings kept although the recogniser mishears them;
    '#' starts a comment."""
    out = set()
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    out.add(tuple(line.split()[:2]))
    return out


def plan(assets):
    """(line, path, [(prompt or None)]) for every recording, and the topic prompts."""
    lines = read_lines(assets)
    words = {}
    for ln in lines:
        if ln.kind == "word":
            words.setdefault(ln.topic, []).append(ln.word)
    out = []
    for ln in lines:
        prompts = [prompt_of(words[ln.topic]), OPEN_PROMPT, None] if ln.kind == "word" else [None]
        out.append((ln, os.path.join(assets, ln.rel_path()), prompts))
    return out


_ear = None


def _hear_chunk(chunk):
    """In a worker: [(sha, prompt, text)] for one chunk of (path, sha) sharing its prompts."""
    global _ear
    from hear import Ear, load_audio

    if _ear is None:
        _ear = Ear(beam_size=BEAM_SIZE)
    prompts, items = chunk
    heard = _ear.transcribe([load_audio(p) for p, _ in items], list(prompts))
    return _ear.model_name, _ear.revision, [(sha, prompt, heard[k][j]) for k, prompt in enumerate(prompts)
                                            for j, (_, sha) in enumerate(items)]


def transcribe_missing(todo, cache, save):
    """Fills the cache with what the recogniser hears; todo: [(path, sha, [prompts])].
    EAR_JOBS processes share the work (EAR_THREADS threads each); save() runs after each chunk."""
    import concurrent.futures as cf

    groups = {}
    for path, sha, prompts in todo:
        groups.setdefault(tuple(prompts), []).append((path, sha))
    chunks = [(prompts, items[i: i + 8]) for prompts, items in groups.items() for i in range(0, len(items), 8)]
    done = 0
    with cf.ProcessPoolExecutor(max_workers=int(os.environ.get("EAR_JOBS", "3"))) as pool:
        for model, revision, heard in pool.map(_hear_chunk, chunks):
            cache["model"], cache["revision"] = model, revision
            for sha, prompt, text in heard:
                cache["heard"][cache_key(sha, prompt)] = text
            done += len({sha for sha, _, _ in heard})
            save()
            print(f"  heard {done}/{len(todo)}", file=sys.stderr, flush=True)


def verdicts(entries, cache, accepted, homophones, sounds=()):
    from heard_text import heard_as, wer

    rows, findings, flagged = [], [], []
    right_p, right_o, right_bare = ({"exact": 0, "homophone": 0} for _ in range(3))
    words = 0
    for ln, path, prompts, sha in entries:
        heard = [cache["heard"].get(cache_key(sha, p)) for p in prompts]
        rel = ln.rel_path()
        kept = (rel, sha[:16]) in accepted
        if ln.kind == "word":
            words += 1
            how_p, how_o, how_bare = (heard_as(h, ln.word, homophones) for h in heard)
            ok_p, ok_o = bool(how_p), bool(how_o)
            for tally, how in ((right_p, how_p), (right_o, how_o), (right_bare, how_bare)):
                if how:
                    tally[how] += 1
            note = "".join(f", {k} a homophone" for k, how in (("prompted", how_p), ("open", how_o))
                           if how == "homophone")
            rows.append(f"{'ok ' if ok_p and ok_o else 'BAD' if not ok_p else 'ok~'} {rel}: "
                        f"prompted {heard[0]!r}, open {heard[1]!r}, no prompt {heard[2]!r}{note}")
            if not ok_p:
                flagged.append((rel, sha, f"heard {heard[0]!r}"))
                if not kept:
                    findings.append(f"{rel}: \"{ln.word}\" is heard as {heard[0]!r} with the topic's words as prompt")
        else:
            e = wer(ln.text, heard[0], sounds)
            left_out = [p.pattern for p, _ in sounds if p.search(ln.text)]
            rows.append(f"{'ok ' if e <= MAX_WER else 'BAD'} {rel}: WER {100 * e:4.1f} % heard {heard[0]!r}"
                        + (" (a sound word left out)" if left_out else ""))
            if e > MAX_WER:
                flagged.append((rel, sha, f"WER {100 * e:.0f} %, heard {heard[0]!r}"))
            if e > MAX_WER and not kept:
                findings.append(f"{rel}: word error rate {100 * e:.0f} % (at most {100 * MAX_WER:.0f}): "
                                f"{ln.text!r} is heard as {heard[0]!r}")
    texts = [r for r in rows if "WER" in r]
    tell = lambda t: f"{sum(t.values())}/{words} ({t['exact']} exact + {t['homophone']} homophones)"
    summary = (f"words heard right: {tell(right_p)} with the topic's words as prompt, {tell(right_o)} open "
               f"(after {OPEN_PROMPT!r}), {tell(right_bare)} with no prompt at all; "
               f"riddles and sentences under {100 * MAX_WER:.0f} % WER: "
               f"{sum(1 for r in texts if r.startswith('ok'))}/{len(texts)}")
    missed = [name for name, got, goal in (("prompted", right_p, MIN_WORDS_PROMPTED), ("open", right_o, MIN_WORDS_OPEN))
              if sum(got.values()) < -(-goal * words // 320)]
    summary += (f" (goals: {MIN_WORDS_PROMPTED} and {MIN_WORDS_OPEN} of 320 words, every riddle and sentence"
                f"{'; missed: ' + ' and '.join(missed) if missed else ''}); "
                f"{len(flagged)} recording(s) with a finding, {sum(1 for f in flagged if (f[0], f[1][:16]) in accepted)} "
                f"of them accepted")
    return rows, findings, summary, flagged


def second_figures(entries, cache, homophones, sounds=()):
    """The second ear's figures, or None while it has not heard every recording."""
    from heard_text import heard_as, wer

    heard = cache.get("second", {}).get("heard", {})
    if not entries or any(sha[:24] not in heard for _, _, _, sha in entries):
        return None
    words = {"exact": 0, "homophone": 0, "": 0}
    texts = under = 0
    for ln, _, _, sha in entries:
        if ln.kind == "word":
            words[heard_as(heard[sha[:24]], ln.word, homophones)] += 1
        else:
            texts += 1
            under += wer(ln.text, heard[sha[:24]], sounds) <= MAX_WER
    n = sum(words.values())
    return (f"second ear ({cache['second'].get('model')}, no prompt): words {words['exact'] + words['homophone']}/{n} "
            f"({words['exact']} exact + {words['homophone']} homophones); riddles and sentences under "
            f"{100 * MAX_WER:.0f} % WER: {under}/{texts}")


def hear_second(entries, cache, save):
    """What the second ear hears in every recording it has not heard yet (keyed by file hash)."""
    from hear import SecondEar, load_audio

    second = cache.setdefault("second", {"model": None, "revision": None, "heard": {}})
    todo = [(path, sha) for _, path, _, sha in entries if sha[:24] not in second["heard"]]
    if not todo:
        return
    ear = SecondEar()
    second["model"], second["revision"] = ear.model_name, ear.revision
    print(f"second ear: hearing {len(todo)} recording(s) with {ear.model_name}", file=sys.stderr)
    for i in range(0, len(todo), 32):
        part = todo[i: i + 32]
        for (_, sha), text in zip(part, ear.transcribe([load_audio(p) for p, _ in part])):
            second["heard"][sha[:24]] = text
        save()


def write_cache(path, cache):
    """Writes the ear's cache whole or not at all (one key per line, sorted: small diffs)."""
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(cache, f, indent=0, ensure_ascii=False, sort_keys=True)
        f.write("\n")
    os.replace(path + ".tmp", path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cached-only", action="store_true", help="never run the recogniser: exit 3 when a transcript is missing")
    ap.add_argument("--assets", default=ASSETS)
    ap.add_argument("--cache", default=CACHE)
    ap.add_argument("--accepted", default=ACCEPTED)
    ap.add_argument("--report", help="write every recording's verdict to this file")
    ap.add_argument("--accept", action="store_true", help="write every recording with a finding into --accepted")
    ap.add_argument("--kinds", default="word,riddle,sentence", help="hear only these kinds of recording now")
    ap.add_argument("--second", action="store_true", help="also hear every recording with the second ear")
    ap.add_argument("--homophones", default=None, help="the reviewed homophone table (heard_text.HOMOPHONES)")
    ap.add_argument("--sounds", default=None, help="the reviewed sound words left out of texts (heard_text.SOUNDS)")
    args = ap.parse_args(argv)

    import heard_text

    cache = {"model": None, "revision": None, "heard": {}, "normalised": {}}
    if os.path.exists(args.cache):
        with open(args.cache, encoding="utf-8") as f:
            cache.update(json.load(f))
    heard_text.remember(cache["normalised"])
    homophones = heard_text.read_homophones(args.homophones or heard_text.HOMOPHONES)
    sounds = heard_text.read_sounds(args.sounds or heard_text.SOUNDS)
    entries, missing_files, todo = [], [], []
    for ln, path, prompts in plan(args.assets):
        if not os.path.exists(path):
            missing_files.append(ln.rel_path())
            continue
        sha = sha256(path)
        entries.append((ln, path, prompts, sha))
        need = [p for p in prompts if cache_key(sha, p) not in cache["heard"]]
        if need and ln.kind in args.kinds.split(","):
            todo.append((path, sha, prompts))
    for m in missing_files:
        print(f"{m}: no recording")
    if todo and args.cached_only:
        for path, _, _ in todo[:20]:
            print(f"not heard yet: {os.path.relpath(path, args.assets)}")
        print(f"hear_voices: {len(todo)} recording(s) changed since they were last heard")
        return STALE
    keep = {cache_key(sha, p) for _, _, prompts, sha in entries for p in prompts}
    shas = {sha[:24] for _, _, _, sha in entries}

    def save():
        # only what today's recordings and texts need, so the file does not grow with old takes
        heard = {k: v for k, v in sorted(cache["heard"].items()) if k in keep}
        texts = set(heard.values()) | {ln.text for ln, _, _, _ in entries} | {ln.word for ln, _, _, _ in entries}
        out = dict(cache, heard=heard, normalised={k: v for k, v in sorted(cache["normalised"].items()) if k in texts})
        if "second" in cache:
            second = cache["second"]
            texts |= set(second["heard"].values())
            out["normalised"] = {k: v for k, v in sorted(cache["normalised"].items()) if k in texts}
            out["second"] = dict(second, heard={k: v for k, v in sorted(second["heard"].items()) if k in shas})
        write_cache(args.cache, out)

    if todo:
        print(f"hearing {len(todo)} recording(s) with {os.environ.get('EAR_MODEL', 'openai/whisper-small')}", file=sys.stderr)
        transcribe_missing(todo, cache, save)
    if args.second and not args.cached_only:
        hear_second(entries, cache, save)
    try:
        rows, findings, summary, flagged = verdicts(entries, cache, read_accepted(args.accepted), homophones, sounds)
        second = second_figures(entries, cache, homophones, sounds)
    except heard_text.NotNormalised as e:
        print(f"hear_voices: no normal form cached for {e.args[0]!r} (the recogniser's packages make it)")
        return STALE
    if not args.cached_only:
        save()
    if args.accept:
        with open(args.accepted, "w", encoding="utf-8") as f:
            f.write("# Recordings kept although the recogniser mishears them: path, the first 16 hex digits of\n"
                    "# the file's SHA-256 (a re-recorded file must pass anew), what it heard. Written by\n"
                    "# hear_voices.py --accept; take a line out once its recording is heard right.\n")
            for rel, sha, what in flagged:
                f.write(f"{rel} {sha[:16]}  # {what}\n")
        findings = []
    if second:
        summary += "\n" + second
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(rows) + "\n" + summary + "\n")
    for f in findings:
        print(f)
    print(summary)
    if findings or missing_files:
        print(f"hear_voices: {len(findings) + len(missing_files)} finding(s)")
        return 1
    print("hear_voices: no finding outside the accepted list")
    return 0


if __name__ == "__main__":
    sys.exit(main())
