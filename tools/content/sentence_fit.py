#!/usr/bin/python3
"""Scores how well each word of a topic fills each sentence's gap, with two masked language models.

A Hard-mode sentence must single out its word among the topic's 16: "I play the ___." fits piano,
guitar and violin alike. For every sentence this fills the gap with each of the topic's words and
scores the filled sentence with bert-base-uncased and with roberta-base (loaded by name from the
model hub): the
log-probability of the word's tokens in the sentence, each token masked together with the tokens of
the word after it (pseudo-log-likelihood, word-l2r), so that a word of three tokens is scored as one
word and not helped by its own later pieces. "a"/"an" before the gap follows the word put in, so
the article never decides. A word's fit to a sentence is its score there minus its mean score over
the 16 sentences of its topic, so a common short word ("fish") does not beat a rare long one
("giraffe") only by being common, nor a word of three tokens lose for its length: the fit says how
much more this sentence asks for the word than the topic's other sentences do. A rival counts only
when both models find it within the margin: each small model misses facts the other holds ("The pink
___ says oink."), and a sentence that is really open ("I play the ___.") is open to both.

The verdicts go into sentence_fit.json beside this file, keyed by a SHA-256 of the sentence, its
word and the topic's word list, so the model only runs for sentences that changed:

  sentence_fit.py [--assets DIR] [--cache FILE]   scores what the cache lacks, drops stale entries
  sentence_fit.py --check [--assets DIR] [--cache FILE]
                                                  exits 1 when the cache lacks a sentence (no model)

content_check reads the cache and reports a word whose fit is at least the answer's minus MARGIN (reviewed_sentences.txt lists the pairs kept on purpose, each with its reason).
"""
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MODELS = ["google-bert/bert-base-uncased", "FacebookAI/roberta-base"]
# A rival fits "nearly as well" when its fit is within MARGIN nats of the answer's (at least e^-0.5,
# six tenths, as much) for both models. Chosen on the word set of this pass: the generic sentences a
# person also finds open ("I play the ___.", "He plays the ___." against the other instruments;
# "My brother is ___ years old." 0.1) fall inside, while a wider margin mostly adds rivals of
# sentences that name one word by a fact these small models do not know ("A spider has ___ legs.").
MARGIN = 0.5


def split_table(path, sep):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line.split("\r")[0].split(sep) if "\r" in line else line.split(sep) for line in lines]


def sentences(assets):
    """(topic, answer, sentence, topic words) for every word, as the game reads the tables."""
    words = split_table(os.path.join(assets, "CSVData", "TopicWords.csv"), ",")
    pairs = split_table(os.path.join(assets, "CSVData", "Sentence.csv"), "/")
    topics = words[0]
    out = []
    for j, topic in enumerate(topics):
        column = [row[j] if j < len(row) else "" for row in words[1:]]
        for i, word in enumerate(column):
            row = pairs[i + 1] if i + 1 < len(pairs) else []
            sentence = row[2 * j + 1] if 2 * j + 1 < len(row) else ""
            if word and sentence:
                out.append((topic, word, sentence, column))
    return out


def key(sentence, answer, words):
    """The cache key; content_check computes the same."""
    text = sentence + "\n" + answer + "\n" + "|".join(words)
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def filled(sentence, word):
    """The sentence with its gaps (from the first "_" to the last) replaced by word."""
    first, last = sentence.index("_"), sentence.rindex("_")
    head, tail = sentence[:first], sentence[last + 1:]
    stripped = head.rstrip()
    for article in ("a", "an", "A", "An"):
        if stripped == article or stripped.endswith(" " + article):
            wanted = "an" if word[0].lower() in "aeiou" else "a"
            if article[0].isupper():
                wanted = wanted.capitalize()
            head = stripped[: len(stripped) - len(article)] + wanted + head[len(stripped):]
            break
    return head, word, tail


class Scorer:
    def __init__(self, model):
        import torch
        from transformers import AutoModelForMaskedLM, AutoTokenizer
        from transformers.utils import logging
        logging.set_verbosity_error()  # the unused pooler weights are expected
        # Few threads: short batches gain little from more, and a busy machine loses much.
        torch.set_num_threads(min(3, os.cpu_count() or 1))
        self.torch = torch
        self.tok = AutoTokenizer.from_pretrained(model)
        self.model = AutoModelForMaskedLM.from_pretrained(model).eval()

    def rows(self, sentence, word):
        """The masked inputs that score word in sentence: one per token of the word, that token and
        the word's later tokens masked. Tokens are found by their place in the text, so a word
        tokenized with its leading blank (RoBERTa) is found as well as one without (BERT)."""
        head, word, tail = filled(sentence, word)
        text = head + word + tail
        enc = self.tok(text, return_offsets_mapping=True)
        ids, offsets = enc["input_ids"], enc["offset_mapping"]
        lo, hi = len(head), len(head) + len(word)
        span = [i for i, (a, b) in enumerate(offsets) if b > a and a < hi and b > lo]
        out = []
        for k, pos in enumerate(span):
            masked = list(ids)
            for m in span[k:]:
                masked[m] = self.tok.mask_token_id
            out.append((masked, pos, ids[pos]))
        return out

    def score(self, sentence, words):
        """{word: log-probability of the word's tokens in the sentence} for each word."""
        torch, tok = self.torch, self.tok
        batch, spans = [], []
        for w in words:
            rows = self.rows(sentence, w)
            spans.append((w, range(len(batch), len(batch) + len(rows))))
            batch += rows
        width = max(len(m) for m, _, _ in batch)
        input_ids = torch.full((len(batch), width), tok.pad_token_id)
        attention = torch.zeros((len(batch), width), dtype=torch.long)
        for r, (m, _, _) in enumerate(batch):
            input_ids[r, : len(m)] = torch.tensor(m)
            attention[r, : len(m)] = 1
        with torch.no_grad():
            logits = self.model(input_ids=input_ids, attention_mask=attention).logits
        logp = torch.log_softmax(logits, dim=-1)
        per_row = [float(logp[r, pos, target]) for r, (_, pos, target) in enumerate(batch)]
        return {w: round(sum(per_row[r] for r in rows), 3) for w, rows in spans}


def load(cache):
    if os.path.exists(cache):
        with open(cache, encoding="utf-8") as f:
            return json.load(f)
    return {}


def main():
    args = sys.argv[1:]
    assets = os.path.join(ROOT, "assets")
    cache = os.path.join(HERE, "sentence_fit.json")
    check = "--check" in args
    for i, a in enumerate(args):
        if a == "--assets":
            assets = args[i + 1]
        elif a == "--cache":
            cache = args[i + 1]
    doc = load(cache)
    old = doc.get("sentences", {}) if doc.get("models") == MODELS else {}
    wanted = {key(s, w, words): (t, w, s, words) for t, w, s, words in sentences(assets)}
    missing = [k for k in wanted if k not in old]
    if check:
        if missing:
            print(f"sentence_fit: {len(missing)} sentence(s) not scored yet, run tools/content/sentence_fit.py")
            return 1
        print(f"sentence_fit: all {len(wanted)} sentences scored")
        return 0
    scores = {k: {} for k in missing}
    for model in MODELS if missing else []:
        scorer = Scorer(model)
        for done, k in enumerate(missing, 1):
            t, w, s, words = wanted[k]
            scores[k][model] = scorer.score(s, words)
            if done % 20 == 0:
                print(f"sentence_fit: {model}: {done} of {len(missing)} scored", file=sys.stderr)
    entries = {}
    for k, (t, w, s, words) in sorted(wanted.items(), key=lambda kv: (kv[1][0], kv[1][3].index(kv[1][1]))):
        entries[k] = old[k] if k in old else {"topic": t, "answer": w, "sentence": s, "scores": scores[k]}
    out = {"models": MODELS, "margin": MARGIN, "sentences": entries}
    with open(cache, "w", encoding="utf-8", newline="\n") as f:
        json.dump(out, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(f"sentence_fit: {len(missing)} scored, {len(entries) - len(missing)} from the cache, "
          f"{len(old) - (len(entries) - len(missing))} stale dropped -> {os.path.relpath(cache, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
