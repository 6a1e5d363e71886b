// Counts the frames in which a page drew into its WebGL canvas: any clear or
// draw call while the canvas's own framebuffer is bound, grouped by the
// animation frame's time (document.timeline.currentTime, the same for every
// callback of one frame). Adds no callback of its own, so a page that draws
// nothing runs no frames for it. Install before the page's scripts run:
//   await page.send('Page.addScriptToEvaluateOnNewDocument', { source: PRESENT_COUNTER });
// then read window.__presents.count.
export const PRESENT_COUNTER = `(() => {
  const st = window.__presents = { count: 0, calls: 0, last: null };
  const mark = () => {
    st.calls++;
    const t = document.timeline.currentTime;
    if (t !== st.last) { st.last = t; st.count++; }
  };
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const p = C.prototype;
    const bind = p.bindFramebuffer;
    p.bindFramebuffer = function (target, fb) {
      if (target !== this.READ_FRAMEBUFFER) this.__drawFb = fb;
      return bind.call(this, target, fb);
    };
    for (const name of ['clear', 'drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced',
      'drawRangeElements', 'blitFramebuffer']) {
      const f = p[name];
      if (!f) continue;
      p[name] = function (...args) { if (!this.__drawFb) mark(); return f.apply(this, args); };
    }
  }
})();`;

// A page that only clears a WebGL canvas the size of the window in every
// animation frame: the least a page that draws each frame can cost.
export const CLEARING_PAGE = `<!doctype html><meta charset="utf-8"><title>clear</title>
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block;width:100%;height:100%}</style>
<canvas id="c"></canvas><script>
const c = document.getElementById('c');
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const gl = c.getContext('webgl', { alpha: false, antialias: false });
let n = 0;
function frame() {
  n++;
  gl.clearColor(0.56, 0.83, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script>`;
