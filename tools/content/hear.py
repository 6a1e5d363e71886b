"""An independent ear: a speech recogniser from the model hub (openai/whisper-small
by default) that writes down what a recording says.

The model is loaded by name with transformers and converted once to CTranslate2
(int8), which runs it several times faster on a CPU; the converted copy is kept
in ~/.cache/wordshoot-tools/ear/. Each clip is encoded once and decoded twice
when asked: with a prompt (the topic's words, as if said just before) and with
an open vocabulary. Used by the content checker (hear_voices.py) and the voice
sample sheet; it needs requirements-ear.txt. The game never runs it.
"""
import os

import numpy as np

MODEL = os.environ.get("EAR_MODEL", "openai/whisper-small")
SECOND_MODEL = "facebook/wav2vec2-base-960h"
RATE = 16000

CACHE = os.path.join(os.path.expanduser("~"), ".cache", "wordshoot-tools", "ear")

def load_audio(path):
    """Mono float samples at 16 kHz."""
    import soundfile
    from scipy.signal import resample_poly

    x, rate = soundfile.read(path, dtype="float32", always_2d=True)
    x = x.mean(axis=1)
    if rate != RATE:
        g = np.gcd(int(rate), RATE)
        x = resample_poly(x, RATE // g, int(rate) // g).astype(np.float32)
    return x


def converted(model):
    """The CTranslate2 copy of a hub model, made on first use."""
    from huggingface_hub import snapshot_download

    source = snapshot_download(model, allow_patterns=["*.json", "*.safetensors", "*.txt"])
    revision = os.path.basename(source.rstrip("/"))
    out = os.path.join(CACHE, model.replace("/", "--") + "-" + revision[:12] + "-int8")
    if not os.path.exists(os.path.join(out, "model.bin")):
        import ctranslate2.converters

        ctranslate2.converters.TransformersConverter(
            source, copy_files=["tokenizer.json", "preprocessor_config.json"]).convert(out, quantization="int8", force=True)
    return out, revision


class Ear:
    def __init__(self, model=MODEL, threads=None, beam_size=5):
        import ctranslate2
        import tokenizers
        from faster_whisper.feature_extractor import FeatureExtractor
        from faster_whisper.tokenizer import Tokenizer

        self.model_name, self.beam_size = model, beam_size
        path, self.revision = converted(model)
        self.model = ctranslate2.models.Whisper(path, device="cpu", compute_type="int8",
                                                intra_threads=threads or int(os.environ.get("EAR_THREADS", "2")))
        self.features = FeatureExtractor(feature_size=self.model.n_mels)
        self.tokenizer = Tokenizer(tokenizers.Tokenizer.from_file(os.path.join(path, "tokenizer.json")),
                                   multilingual=self.model.is_multilingual, task="transcribe", language="en")

    def _mel(self, clip):
        """The log-mel frames of a clip, padded with silence to the recogniser's 30 s."""
        n = self.features.nb_max_frames
        mel = self.features(clip)[:, :n]
        return np.pad(mel, ((0, 0), (0, n - mel.shape[1]))) if mel.shape[1] < n else mel

    def _prompt(self, prompt):
        t = self.tokenizer
        head = []
        if prompt:
            head = [t.sot_prev] + t.encode(" " + prompt.strip())[-223:]
        return head + list(t.sot_sequence) + [t.no_timestamps]

    def transcribe(self, clips, prompts=(None,), batch=8):
        """What each clip (16 kHz samples) says, once per prompt: a list per prompt. A prompt is a
        text the recogniser takes as said just before (the topic's words); None is an open vocabulary."""
        import ctranslate2

        out = [[] for _ in prompts]
        for i in range(0, len(clips), batch):
            part = clips[i: i + batch]
            feats = np.stack([self._mel(c) for c in part])
            encoded = self.model.encode(ctranslate2.StorageView.from_array(np.ascontiguousarray(feats, np.float32)))
            for k, prompt in enumerate(prompts):
                res = self.model.generate(encoded, [self._prompt(prompt)] * len(part), beam_size=self.beam_size,
                                          max_length=120, suppress_blank=True)
                for r in res:
                    ids = [t for t in r.sequences_ids[0] if t < self.tokenizer.eot]
                    out[k].append(self.tokenizer.decode(ids).strip())
        return out


class SecondEar:
    """A recogniser of another make, to measure recordings chosen by the first one:
    facebook/wav2vec2-base-960h (trained on read audiobooks, letters out, no language model and
    no prompt), run with transformers on the CPU."""

    def __init__(self, model=SECOND_MODEL, threads=None):
        import torch
        from huggingface_hub import snapshot_download
        from transformers import Wav2Vec2ForCTC, Wav2Vec2Processor

        torch.set_num_threads(threads or int(os.environ.get("EAR_THREADS", "2")))
        source = snapshot_download(model, allow_patterns=["*.json", "*.safetensors", "*.txt"])
        self.model_name, self.revision = model, os.path.basename(source.rstrip("/"))
        self.processor = Wav2Vec2Processor.from_pretrained(source)
        self.model = Wav2Vec2ForCTC.from_pretrained(source).eval()

    def transcribe(self, clips):
        import torch

        out = []
        for clip in clips:
            inputs = self.processor(clip, sampling_rate=RATE, return_tensors="pt")
            with torch.inference_mode():
                logits = self.model(inputs.input_values).logits
            out.append(self.processor.batch_decode(logits.argmax(dim=-1))[0].strip())
        return out
