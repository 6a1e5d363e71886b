"""A piper voice loaded by name from the model hub (rhasspy/piper-voices).

Only the asset tools run the voice; the game ships the recordings it made.
The model file is fetched with huggingface_hub into the user's hub cache and
named in the recording keys by its SHA-256, so a changed model records anew.
"""
import hashlib
import os

import numpy as np

REPO = "rhasspy/piper-voices"


def voice_files(name):
    """(model, config) paths of a voice such as "en_US-ljspeech-medium", fetched when missing."""
    from huggingface_hub import hf_hub_download

    lang, speaker, quality = name.split("-")
    folder = f"{lang.split('_')[0]}/{lang}/{speaker}/{quality}"
    model = hf_hub_download(REPO, f"{folder}/{name}.onnx")
    config = hf_hub_download(REPO, f"{folder}/{name}.onnx.json")
    return model, config


def file_sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


class Voice:
    """One voice with its settings. espeak: the phoneme dialect given to the voice
    (the hub's American voices name plain "en", which is British: "car" without its r)."""

    def __init__(self, name, espeak=None, threads=1):
        import onnxruntime
        from piper import PiperVoice

        self.name = name
        self.model_path, self.config_path = voice_files(name)
        self.model_sha256 = file_sha256(self.model_path)
        import onnx
        from piper.patch_voice_with_alignment import add_alignment_output

        self.voice = PiperVoice.load(self.model_path, self.config_path)
        # The model, patched in memory: it also tells how many samples each phoneme got (to cut a
        # word out of its carrier). Its noise is drawn inside the graph, where onnxruntime's seed
        # does not reach: two takes of a text differ a little, so make_voices keeps unchanged
        # files by key rather than making them again.
        model = onnx.load(self.model_path)
        add_alignment_output(model)
        opts = onnxruntime.SessionOptions()
        opts.intra_op_num_threads = threads
        opts.inter_op_num_threads = 1
        self.voice.session = onnxruntime.InferenceSession(model.SerializeToString(), sess_options=opts,
                                                          providers=["CPUExecutionProvider"])
        if espeak:
            self.voice.config.espeak_voice = espeak
        self.espeak = self.voice.config.espeak_voice
        self.rate = self.voice.config.sample_rate

    def phonemes(self, text):
        return ["".join(s) for s in self.voice.phonemize(text)]

    def speak(self, text, length_scale, noise_scale, noise_w, sentence_gap_s, seed, carrier=None):
        """Float samples at self.rate: each sentence as the voice says it, a pause between
        them. Given a carrier (a word said before, in the same breath), only what follows it is
        kept: a word alone starts without the run-up a voice needs for its first sound."""
        import onnxruntime
        from piper import SynthesisConfig

        onnxruntime.set_seed(seed)
        if carrier:
            text = carrier + " " + text
        cfg = SynthesisConfig(length_scale=length_scale, noise_scale=noise_scale, noise_w_scale=noise_w,
                              normalize_audio=False)
        gap = np.zeros(int(sentence_gap_s * self.rate), dtype=np.float32)
        parts = []
        for chunk in self.voice.synthesize(text, syn_config=cfg, include_alignments=bool(carrier)):
            audio = chunk.audio_float_array.astype(np.float32)
            if carrier and not parts:
                audio = audio[self._carrier_samples(chunk):]
            if parts:
                parts.append(gap)
            parts.append(audio)
        return np.concatenate(parts) if parts else np.zeros(0, dtype=np.float32)


    @staticmethod
    def _carrier_samples(chunk):
        """Samples up to the end of the blank after the carrier word."""
        if not chunk.phoneme_alignments:
            raise RuntimeError("the voice gave no alignments: cannot cut out the carrier")
        n = 0
        for a in chunk.phoneme_alignments:
            n += a.num_samples
            if a.phoneme == " ":
                return n
        raise RuntimeError("no blank after the carrier")


def cpu_threads():
    return max(1, int(os.environ.get("VOICE_THREADS", "1")))
