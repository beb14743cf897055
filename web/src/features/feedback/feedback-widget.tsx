import { CheckCircle2Icon, MessageCircleIcon } from "lucide-react";
import { useState, useSyncExternalStore, type FormEvent } from "react";
import { FEEDBACK_KINDS, FEEDBACK_LIMITS, type FeedbackKind } from "@vindra/contract";
import { apiRequest } from "../../api/client/request";
import { apiErrorMessage } from "../../api/client/messages";
import { resources } from "../../api/resources";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Label } from "../../ui/label";
import { LAYERS } from "../../ui/layers";
import { Spinner } from "../../ui/spinner";
import { Textarea } from "../../ui/textarea";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { cn } from "../../ui/cn";
import { FeedbackSession, feedbackPath } from "./feedback-session";

const KIND_LABELS: Record<FeedbackKind, string> = { suggestion: "Sugestão", bug: "Bug" };

const sendFeedback = (input: { kind: FeedbackKind; message: string; path: string }) =>
  apiRequest<void>(resources.feedback(), { method: "POST", body: input });

/** The floating button of every signed-in screen and its dialog, which sends a suggestion or a bug report. */
export function FeedbackWidget() {
  const tr = useTranslate();
  const [open, setOpen] = useState(false);
  const [session] = useState(() => new FeedbackSession(sendFeedback, (error, fallback) => apiErrorMessage(error, tr(fallback))));
  const state = useSyncExternalStore(session.subscribe, session.snapshot);

  const onOpenChange = (next: boolean) => {
    setOpen(next);
    if (!next) session.reset();
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void session.submit(feedbackPath(window.location));
  };

  return (
    <>
      <Tooltip>
        <TooltipTrigger asChild>
          <Button
            variant="outline"
            className="fixed right-4 bottom-[calc(1rem+env(safe-area-inset-bottom))] min-h-11 rounded-full shadow-md sm:right-5 sm:bottom-[calc(1.25rem+env(safe-area-inset-bottom))] sm:min-h-10"
            style={{ zIndex: LAYERS.feedbackButton }}
            onClick={() => setOpen(true)}
          >
            <MessageCircleIcon />
            {tr("Feedback")}
          </Button>
        </TooltipTrigger>
        <TooltipContent side="left">{tr("Enviar uma sugestão ou reportar um bug")}</TooltipContent>
      </Tooltip>
      <Dialog open={open} onOpenChange={onOpenChange}>
        <DialogContent showCloseButton={false} className="sm:max-w-[440px]">
          {state.sent ? (
            <div role="status" className="flex flex-col items-center gap-2 py-2 text-center">
              <CheckCircle2Icon className="size-8 text-primary" aria-hidden />
              <DialogTitle>{tr("Mensagem enviada")}</DialogTitle>
              <DialogDescription>{tr("Obrigado! A equipe Kelbor recebeu seu feedback.")}</DialogDescription>
              <Button className="mt-2" onClick={() => onOpenChange(false)}>
                {tr("Fechar")}
              </Button>
            </div>
          ) : (
            <form className="flex flex-col gap-4" onSubmit={submit}>
              <DialogHeader>
                <p className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{tr("Feedback")}</p>
                <DialogTitle>{tr("Enviar feedback")}</DialogTitle>
                <DialogDescription>
                  {tr("Sua mensagem vai para a equipe Kelbor. Conte uma sugestão ou reporte um problema.")}
                </DialogDescription>
              </DialogHeader>
              <fieldset className="flex flex-col gap-2">
                <legend className="mb-2 text-sm font-medium">{tr("Tipo")}</legend>
                <div role="radiogroup" aria-label={tr("Tipo")} className="flex gap-2">
                  {FEEDBACK_KINDS.map((kind) => (
                    <Button
                      key={kind}
                      type="button"
                      role="radio"
                      aria-checked={state.kind === kind}
                      variant={state.kind === kind ? "default" : "outline"}
                      size="sm"
                      onClick={() => session.setKind(kind)}
                    >
                      {tr(KIND_LABELS[kind])}
                    </Button>
                  ))}
                </div>
              </fieldset>
              <div className="flex flex-col gap-2">
                <Label htmlFor="feedback-message">{tr("Mensagem")}</Label>
                <Textarea
                  id="feedback-message"
                  rows={5}
                  required
                  maxLength={FEEDBACK_LIMITS.messageMax}
                  placeholder={tr("Descreva sua sugestão ou o problema que encontrou…")}
                  className="min-h-[130px] resize-y"
                  value={state.message}
                  onChange={(event) => session.setMessage(event.target.value)}
                />
                <p className="text-xs text-muted-foreground">
                  {tr("Enviamos também seu nome e a tela atual para facilitar o suporte.")}
                </p>
              </div>
              {state.error !== null && (
                <p role="alert" className="text-sm text-destructive">
                  {state.error}
                </p>
              )}
              <DialogFooter>
                <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
                  {tr("Cancelar")}
                </Button>
                <Button type="submit" disabled={!session.canSubmit} className={cn(state.sending && "gap-2")}>
                  {state.sending && <Spinner />}
                  {state.sending ? tr("Enviando…") : tr("Enviar")}
                </Button>
              </DialogFooter>
            </form>
          )}
        </DialogContent>
      </Dialog>
    </>
  );
}
